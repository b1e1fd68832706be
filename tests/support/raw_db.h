// raw_db.h -- builds database files byte by byte for tests that need an exact layout: other
// field widths, the other byte order, hand-made symbol tables, damaged files; and the small
// layouts several tests share (the worked example, one variable, a variable cut short).
#ifndef TESTS_SUPPORT_RAW_DB_H
#define TESTS_SUPPORT_RAW_DB_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace testdb {

// The worked example, a whole file: standard widths, little-endian, the root's R*4 variable
// "time" holding 2.5 in one symbol table.
inline const std::vector<unsigned char> kWorkedExample = {
    0x08, 0x08, 0x08, 0x01, 0x01, 0x01, 0x00, 0x00,                   // header
    0x11, 0, 0, 0, 0, 0, 0, 0, 0x07, 0x36, 0, 0, 0, 0, 0, 0, 0,       // head, next = 54
    0x0A, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x2F,                            // CD "/"
    0x13, 0, 0, 0, 0, 0, 0, 0, 0x03, 0x09, 0x04, 't', 'i', 'm', 'e',  // DATA time, R*4
    0x00, 0x00, 0x20, 0x40,                                           // 2.5f
    0x42, 0, 0, 0, 0, 0, 0, 0, 0x05,                                  // table at 54: 66 bytes
    0x0A, 0, 0, 0, 0, 0, 0, 0, 0x02, 0x2F,                            // CD "/"
    0x1E, 0, 0, 0, 0, 0, 0, 0, 0x04, 't', 'i', 'm', 'e', 0x09,        // VARIABLE time
    0x23, 0, 0, 0, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0, 0, 0,             // offset 35, count 1
    0x11, 0, 0, 0, 0, 0, 0, 0, 0x06, 0, 0, 0, 0, 0, 0, 0, 0};         // end, next 0

struct Widths {
  int length = 8, offset = 8, command = 1, type = 1;
  bool little_endian = true;
};

class RawFile {
 public:
  explicit RawFile(Widths widths = {}) : w_(widths) {}

  const Widths &widths() const { return w_; }
  int64_t size() const { return static_cast<int64_t>(bytes_.size()); }
  std::vector<unsigned char> &bytes() { return bytes_; }

  // A signed integer of `width` bytes in the file's byte order.
  void integer(int64_t value, int width) {
    unsigned char field[8];
    const size_t n = static_cast<size_t>(std::clamp(width, 0, 8));
    for (size_t i = 0; i < n; ++i) {
      size_t shift = 8 * (w_.little_endian ? i : n - 1 - i);
      field[i] = static_cast<unsigned char>(static_cast<uint64_t>(value) >> shift);
    }
    raw(field, n);
  }
  void raw(const void *data, size_t n) {
    const size_t at = bytes_.size();
    bytes_.resize(at + n);
    if (n) std::memcpy(bytes_.data() + at, data, n);
  }
  void text(const std::string &s) { raw(s.data(), s.size()); }

  // Header bytes (header length 8 unless told otherwise).
  void header(int header_length = 8) {
    unsigned char h[8] = {static_cast<unsigned char>(header_length),
                          static_cast<unsigned char>(w_.length),
                          static_cast<unsigned char>(w_.offset),
                          static_cast<unsigned char>(w_.command),
                          static_cast<unsigned char>(w_.type),
                          static_cast<unsigned char>(w_.little_endian ? 1 : 0), 0, 0};
    raw(h, 8);
  }
  // The chain head (command 7, or 6); returns the position of its `next` field.
  int64_t head(int command = 7) { return pointer_record(command); }

  int64_t cd(const std::string &path) {
    int64_t at = size();
    integer(w_.length + w_.command + static_cast<int64_t>(path.size()), w_.length);
    integer(2, w_.command);
    text(path);
    return at;
  }
  // A DATA record; `element_bytes` are already in the file's byte order. Returns its position.
  int64_t data(const std::string &name, int type_id, const void *elements, size_t element_bytes) {
    int64_t at = size();
    integer(w_.length + w_.command + w_.type + 1 + static_cast<int64_t>(name.size() + element_bytes),
            w_.length);
    integer(3, w_.command);
    integer(type_id, w_.type);
    unsigned char name_length = static_cast<unsigned char>(name.size());
    raw(&name_length, 1);
    text(name);
    raw(elements, element_bytes);
    return at;
  }
  // Elements of a native array, put into the file's byte order.
  template <typename T>
  int64_t data_of(const std::string &name, int type_id, const std::vector<T> &values) {
    std::vector<unsigned char> out;
    for (T v : values) {
      unsigned char b[sizeof(T)];
      std::memcpy(b, &v, sizeof v);
      if (!w_.little_endian) std::reverse(b, b + sizeof v);
      out.insert(out.end(), b, b + sizeof v);
    }
    return data(name, type_id, out.data(), out.size());
  }

  // Symbol tables: begin, entries, end (which fixes the table's length); returns the position of
  // the end record's `next` field.
  int64_t begin_table() {
    table_ = size();
    integer(0, w_.length);
    integer(5, w_.command);
    return table_;
  }
  void entry_cd(const std::string &path) { cd(path); }
  void entry_variable(const std::string &name, int type_id, int64_t offset, int64_t count) {
    integer(2 * w_.length + w_.command + w_.type + w_.offset + static_cast<int64_t>(name.size()),
            w_.length);
    integer(4, w_.command);
    text(name);
    integer(type_id, w_.type);
    integer(offset, w_.offset);
    integer(count, w_.length);
  }
  void entry_skip(size_t payload) {
    integer(w_.length + w_.command + static_cast<int64_t>(payload), w_.length);
    integer(1, w_.command);
    bytes_.insert(bytes_.end(), payload, 0xAB);
  }
  int64_t end_table() {
    int64_t next_field = pointer_record(6);
    patch(table_, size() - table_, w_.length);
    return next_field;
  }
  // Writes `value` over the field of `width` bytes at `position`.
  void patch(int64_t position, int64_t value, int width) {
    RawFile scratch(w_);
    scratch.integer(value, width);
    std::copy(scratch.bytes_.begin(), scratch.bytes_.end(), bytes_.begin() + position);
  }
  void link(int64_t next_field, int64_t table) { patch(next_field, table, w_.offset); }

  void save(const std::string &path) const {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  }

 private:
  int64_t pointer_record(int command) {
    integer(w_.length + w_.command + w_.offset, w_.length);
    integer(command, w_.command);
    int64_t next_field = size();
    integer(0, w_.offset);
    return next_field;
  }

  Widths w_;
  std::vector<unsigned char> bytes_;
  int64_t table_ = 0;
};

// Header, chain head, CD "/", the DATA record of /x (I*4: 1, 2) and one table listing it. With
// the standard widths: head 8 (its `next` at 17), x at 35, the table at 55 with the VARIABLE
// entry at 74 and the end record at 101; 118 bytes.
inline RawFile one_variable_file(Widths widths = {}) {
  RawFile f(widths);
  f.header();
  const int64_t head = f.head();
  f.cd("/");
  const int64_t x = f.data_of<int32_t>("x", 3, {1, 2});
  f.link(head, f.begin_table());
  f.entry_cd("/");
  f.entry_variable("x", 3, x, 2);
  f.end_table();
  return f;
}

// A table listing /x (I*4, 4 elements, DATA record at 88) and then that record, whose elements
// start at byte 100; the file is cut at byte 110, so it holds 2 of the 4 elements and half of the
// third.
inline RawFile cut_variable_file() {
  RawFile f;
  f.header();
  const int64_t head = f.head();
  f.link(head, f.begin_table());  // 25
  f.entry_cd("/");
  f.entry_variable("x", 3, 88, 4);
  f.end_table();
  f.data_of<int32_t>("x", 3, {7, 8, 9, 10});  // 88
  f.bytes().resize(110);
  return f;
}

}  // namespace testdb

#endif
