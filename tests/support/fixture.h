// fixture.h -- databases for tests, described as tree literals and written by the library.
//
//   testdb::write_database(path, {
//       {"/glstat/metadata/title", testdb::chars("my run")},
//       {"/glstat/d000001/time", testdb::reals({0.5f})},
//       {"/nodout/metadata/ids", testdb::ints({1, 2, 3})},
//   }, {.max_size = 1000000, .flush_every = testdb::FlushEvery::directory});
//
// Entries are written in the order given (an entry repeating a path writes a new version of that
// variable). read_database lists every variable of a database back, so a test can compare the
// whole tree with contents_of(entries).
#ifndef TESTS_SUPPORT_FIXTURE_H
#define TESTS_SUPPORT_FIXTURE_H

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "mirb/mirb.h"

namespace testdb {

// The elements of one variable and the type id they are written with (12 I*4, 14 I*8, 18 R*4,
// 19 R*8, 1 characters, 11 a link; read back, the stored ids 3, 4, 9, 10, 1, 11).
struct Value {
  int type_id = 0;
  std::vector<unsigned char> bytes;

  int64_t count() const {
    const int size = mirb_util_id2size(type_id);
    return size ? static_cast<int64_t>(bytes.size()) / size : 0;
  }
  // The id the file holds for this value's type (aliases resolved).
  int stored_type_id() const {
    switch (type_id) {
      case 12: return 3;
      case 14: return 4;
      case 18: return 9;
      case 19: return 10;
      default: return type_id;
    }
  }
  friend bool operator==(const Value &a, const Value &b) {
    return a.stored_type_id() == b.stored_type_id() && a.bytes == b.bytes;
  }
  friend std::ostream &operator<<(std::ostream &out, const Value &v) {
    out << "type " << v.stored_type_id() << ", " << v.count() << " elements";
    if (v.type_id == 1 || v.type_id == 11)
      out << " \"" << std::string(v.bytes.begin(), v.bytes.end()) << "\"";
    return out;
  }
};

template <typename T>
Value typed(int type_id, const std::vector<T> &values) {
  Value v{type_id, std::vector<unsigned char>(values.size() * sizeof(T))};
  if (!values.empty()) std::memcpy(v.bytes.data(), values.data(), v.bytes.size());
  return v;
}
inline Value ints(const std::vector<int32_t> &values) { return typed(12, values); }
inline Value longs(const std::vector<int64_t> &values) { return typed(14, values); }
inline Value reals(const std::vector<float> &values) { return typed(18, values); }
inline Value doubles(const std::vector<double> &values) { return typed(19, values); }
inline Value chars(std::string_view text) {
  return Value{1, std::vector<unsigned char>(text.begin(), text.end())};
}
inline Value link(std::string_view target) {
  return Value{11, std::vector<unsigned char>(target.begin(), target.end())};
}

// One variable: its absolute path and its elements.
struct Entry {
  std::string path;
  Value value;
};

enum class FlushEvery { end, directory };

struct WriteOptions {
  int64_t max_size = 0;                      // maximum size of a family member; 0: the default
  FlushEvery flush_every = FlushEvery::end;  // a table after each directory's run, or at close
  int mode = WRITEONLY;                      // WRITEONLY, WRITEREAD, READWRITE or APPEND
};

// Writes the entries through an open handle: a mirb_cd into each entry's directory, a named write,
// and with FlushEvery::directory a mirb_flush before every change of directory. False at the first
// call that fails (the library's error number tells why).
inline bool write_entries(int handle, const std::vector<Entry> &entries, FlushEvery flush_every) {
  std::string current;
  for (const Entry &e : entries) {
    const size_t slash = e.path.rfind('/');
    const std::string dir = slash == 0 ? "/" : e.path.substr(0, slash);
    if (dir != current) {
      if (!current.empty() && flush_every == FlushEvery::directory && mirb_flush(handle) != 0)
        return false;
      if (mirb_cd(handle, dir.c_str()) != 1) return false;
      current = dir;
    }
    const std::string name = e.path.substr(slash + 1);
    if (mirb_write(handle, e.value.type_id, name.c_str(), e.value.count(), e.value.bytes.data()) !=
        e.value.count())
      return false;
  }
  return true;
}

// Opens `path` in options.mode, writes the entries and closes it. False when any step failed.
inline bool write_database(const std::string &path, const std::vector<Entry> &entries,
                           const WriteOptions &options = {}) {
  const int handle = mirb_open(path.c_str(), options.mode);
  if (handle < 0) return false;
  const bool written = (options.max_size <= 0 || mirb_setmaxsize(handle, options.max_size) == 1) &&
                       write_entries(handle, entries, options.flush_every);
  return mirb_close(handle) == 1 && written;
}

// Every variable of a database by absolute path; links are listed as links, not followed.
using Contents = std::map<std::string, Value>;

namespace detail {
// Calls visit(name, type_id, length) for each entry of directory `dir`, in listing order.
template <class Visit>
void for_each_entry(int handle, const char *dir, Visit visit) {
  MIRBDir *listing = mirb_opendir(handle, dir);
  if (!listing) return;
  char name[64];
  int type_id, file_number;
  int64_t length;
  for (;;) {
    mirb_readdir(listing, name, &type_id, &length, &file_number);
    if (type_id < 0) break;
    visit(name, type_id, length);
  }
  mirb_closedir(listing);
}

inline void read_directory(int handle, const std::string &dir, Contents &out) {
  for_each_entry(handle, dir.c_str(), [&](const char *name, int type_id, int64_t length) {
    const std::string path = (dir == "/" ? "" : dir) + "/" + name;
    if (type_id == 0) {
      read_directory(handle, path, out);
      return;
    }
    const size_t size = static_cast<size_t>(mirb_util_id2size(type_id));
    Value v{type_id, std::vector<unsigned char>(static_cast<size_t>(length) * size)};
    if (mirb_lread(handle, type_id, path.c_str(), 0, length, v.bytes.data()) != length)
      v.bytes.clear();  // shows as a variable without its elements
    out[path] = std::move(v);
  });
}
}  // namespace detail

// Every variable below `dir` of an open handle.
inline Contents read_database(int handle, const std::string &dir = "/") {
  Contents out;
  detail::read_directory(handle, dir, out);
  return out;
}

// The names of the entries of directory `dir` of an open handle, in listing order.
inline std::vector<std::string> listed_names(int handle, const char *dir) {
  std::vector<std::string> names;
  detail::for_each_entry(handle, dir,
                         [&names](const char *name, int, int64_t) { names.push_back(name); });
  return names;
}

// Opens `path` with its family, read-only; the handle, or -1.
inline int open_one(const std::string &path) {
  std::string name = path;
  char *names[] = {name.data()};
  return mirb_open_many(names, 1);
}

// Opens `path` (with its family) read-only and reads it whole; nullopt when it does not open.
inline std::optional<Contents> read_database(const std::string &path) {
  const int handle = open_one(path);
  if (handle < 0) return std::nullopt;
  Contents out = read_database(handle);
  mirb_close(handle);
  return out;
}

// What a database written from `entries` holds: the last version of every path.
inline Contents contents_of(const std::vector<Entry> &entries) {
  Contents out;
  for (const Entry &e : entries) out[e.path] = e.value;
  return out;
}

}  // namespace testdb

#endif
