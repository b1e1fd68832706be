// read.cpp -- navigation, queries, element reads, links, names and sizes.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "mirb/cipher/cipher.h"
#include "mirb/common/errors.h"
#include "mirb/format/format.h"
#include "mirb/index/listings.h"
#include "mirb/mirb.h"
#include "mirb/read/links.h"
#include "mirb/read/store_around_cache.h"
#include "mirb/write/handle.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

constexpr int kLinkLimit = 32;  // links followed for one lookup before giving up

const char *read_member_name(const MIRBFile *file) {
  return file->family.read_member ? file->family.read_member->file_name.c_str() : "";
}

// Position of element `index`, or -1 when the arithmetic leaves the range of a file position.
int64_t element_position(const MIRBFile *file, const MIRBTable *node, int64_t index) {
  const int64_t start = element_start(node, file->cipher != nullptr);
  int64_t bytes, position;
  if (start < 0 ||
      __builtin_mul_overflow(index, static_cast<int64_t>(node->type->size), &bytes) ||
      __builtin_add_overflow(start, bytes, &position))
    return -1;
  return position;
}

// "/a/b" + "/" + relative text, or the text itself when absolute; then ".", ".." and empty
// components are resolved.
std::string normalise_link_target(const std::string &link_path, const std::string &text) {
  std::string joined = text;
  if (text.empty() || text[0] != '/') joined = link_path.substr(0, link_path.rfind('/') + 1) + text;
  std::vector<std::string> kept;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    std::string component = joined.substr(start, end - start);
    if (component == "..") {
      if (!kept.empty()) kept.pop_back();
    } else if (!component.empty() && component != ".") {
      kept.push_back(std::move(component));
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string &component : kept) result += '/' + component;
  return result.empty() ? "/" : result;
}

// How the stored elements of a read reach the caller's buffer.
struct Delivery {
  ConvFn conv;        // nullptr: copied as they are
  int stored_size;    // bytes of a stored element
  int wanted_size;    // bytes of a delivered one
  bool around_cache;  // a conversion whose whole output is far larger than the cache
};

// Converts or copies `count` stored elements into the caller's buffer; returns the buffer's next
// free byte. Outputs stored around the cache are converted in pieces through a small buffer that
// stays in it.
unsigned char *deliver(const unsigned char *stored, int64_t count, const Delivery &how,
                       unsigned char *out) {
  if (!how.conv) {
    std::memcpy(out, stored, static_cast<size_t>(count * how.stored_size));
  } else if (!how.around_cache) {
    how.conv(stored, out, count);
  } else {
    alignas(64) unsigned char piece[4096];
    const int64_t per_piece = static_cast<int64_t>(sizeof piece) / how.wanted_size;
    for (int64_t done = 0; done < count; done += per_piece) {
      const int64_t k = std::min(per_piece, count - done);
      how.conv(stored + done * how.stored_size, piece, k);
      copy_around_cache(out + done * how.wanted_size, piece,
                        static_cast<size_t>(k * how.wanted_size));
    }
  }
  return out + count * how.wanted_size;
}

// Reads up to n bytes at `position` of the descriptor; fewer only at the file's end or on an
// error. The number of bytes read.
size_t read_at(int fd, int64_t position, unsigned char *to, size_t n) {
  size_t done = 0;
  while (done < n) {
    ssize_t got = pread(fd, to + done, n - done, static_cast<off_t>(position + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<size_t>(got);
  }
  return done;
}

// The read member's bytes through the handle's read buffer.
class Source {
 public:
  explicit Source(MIRBFile *file)
      : buffer_(file->read_buffer), fd_(fileno(file->family.read_file)) {
    if (!buffer_.bytes) {
      buffer_.bytes = std::make_unique<unsigned char[]>(ReadBuffer::kSize);
      buffer_.plain = std::make_unique<unsigned char[]>(ReadBuffer::kSize);
    }
    if (buffer_.member != file->family.read_member) {
      buffer_.member = file->family.read_member;
      buffer_.size = 0;
    }
  }

  // The bytes held from `position` on, at most `want` of them; when fewer than `need` (<= want)
  // are held, the buffer is first refilled from `position`. *got is 0 at the file's end.
  const unsigned char *window(int64_t position, size_t want, size_t need, size_t *got) {
    if (held(position) < need) {
      buffer_.start = position;
      buffer_.size = read_at(fd_, position, buffer_.bytes.get(), ReadBuffer::kSize);
    }
    *got = std::min(want, held(position));
    return buffer_.bytes.get() + (position - buffer_.start);
  }

  // n bytes at `position` into `to`: what the buffer holds is copied, the rest read straight
  // into `to` (small remainders through the buffer). The number of bytes delivered.
  size_t copy(int64_t position, unsigned char *to, size_t n) {
    size_t done = 0;
    while (done < n) {
      const size_t left = n - done;
      if (held(position) == 0 && left >= ReadBuffer::kSize)
        return done + read_at(fd_, position, to + done, left);
      size_t got;
      const unsigned char *from = window(position, left, 1, &got);
      if (got == 0) break;
      std::memcpy(to + done, from, got);
      done += got;
      position += static_cast<int64_t>(got);
    }
    return done;
  }

  unsigned char *work() { return buffer_.plain.get(); }

 private:
  size_t held(int64_t position) const {
    if (position < buffer_.start || position >= buffer_.start + static_cast<int64_t>(buffer_.size))
      return 0;
    return buffer_.size - static_cast<size_t>(position - buffer_.start);
  }

  ReadBuffer &buffer_;
  int fd_;
};

// Plain file: n elements from `position`. Unconverted elements go straight into the buffer;
// converted ones are converted from the read buffer in runs as long as it holds. The number of
// whole elements read.
int64_t read_plain(Source &source, int64_t position, const Delivery &how, int64_t n,
                   void *buffer) {
  const int stored_size = how.stored_size;
  const size_t size = static_cast<size_t>(stored_size);
  unsigned char *out = static_cast<unsigned char *>(buffer);
  if (!how.conv)
    return static_cast<int64_t>(source.copy(position, out, static_cast<size_t>(n) * size) / size);
  int64_t done = 0;
  while (done < n) {
    size_t got;
    const unsigned char *from =
        source.window(position, static_cast<size_t>(n - done) * size, size, &got);
    const int64_t count = static_cast<int64_t>(got / size);
    if (count == 0) break;
    out = deliver(from, count, how, out);
    done += count;
    position += count * stored_size;
  }
  return done;
}

// Encrypted file: elements first .. first+n-1 of a variable whose elements form one cipher stream
// of `total` bytes starting at `start`. Deciphering begins at the block holding the first byte,
// with the 16 bytes before that block (the salt, for block 0) as the register; the variable's
// final short block, if reached, is deciphered by the final-part rule. The ciphertext is taken
// from the read buffer in whole blocks and deciphered straight into the caller's buffer where the
// elements are wanted as stored, else through the work buffer. The number of whole elements
// delivered.
int64_t read_enciphered(Source &source, Cipher &cipher, int64_t start, int64_t total,
                        int64_t first, int64_t n, const Delivery &how, void *buffer) {
  const int stored_size = how.stored_size;
  const int64_t block = static_cast<int64_t>(kBlock);
  const int64_t begin = first * stored_size, end = begin + n * stored_size;
  int64_t position = begin / block * block;  // byte of the element stream deciphered next
  size_t got;
  const unsigned char *salt = source.window(start + position - block, kBlock, kBlock, &got);
  if (got != kBlock) return 0;
  cipher.load_salt(salt);
  const int64_t stop = std::min(total, (end + block - 1) / block * block);
  unsigned char *out = static_cast<unsigned char *>(buffer);
  int64_t delivered = 0;
  while (position < stop) {
    const size_t left = static_cast<size_t>(stop - position);
    const unsigned char *from =
        source.window(start + position, left, std::min(left, kBlock), &got);
    // Whole blocks, so that the next piece continues the stream; the final part only at `stop`.
    if (got < left) got -= got % kBlock;
    if (got == 0) break;
    const int64_t from_byte = std::max(begin, position);
    const int64_t to_byte = std::min(end, position + static_cast<int64_t>(got));
    const int64_t count = to_byte > from_byte ? (to_byte - from_byte) / stored_size : 0;
    if (!how.conv && position >= begin && position + static_cast<int64_t>(got) <= end) {
      cipher.decipher_to(from, out, got);
      out += got;
    } else {
      unsigned char *plain = source.work();
      cipher.decipher_to(from, plain, got);
      out = deliver(plain + (from_byte - position), count, how, out);
    }
    delivered += count;
    position += static_cast<int64_t>(got);
  }
  return delivered;
}

// Elements offset .. offset+n-1 of `node` (n > 0, within its length) from its member file, which
// must be the open read file. The number of whole elements read.
int64_t read_elements(MIRBFile *file, MIRBTable *node, int64_t offset, int64_t n, int wanted_size,
                      ConvFn conv, void *buffer) {
  const int stored_size = node->type->size;
  const int64_t start = element_position(file, node, 0);
  if (start < 0) return 0;
  if (file->mode != READONLY) {
    // The handle's files change as it writes: nothing held from an earlier read is trusted, and
    // bytes still in a stream's buffer go to the file first.
    file->read_buffer.member = nullptr;
    if (file->family.read_file == file->family.write_file && !drain_write_buffer(file)) return 0;
    if (std::fflush(file->family.read_file) != 0) return 0;
  }
  Source source(file);
  const Delivery how = {conv, stored_size, wanted_size,
                        conv && n >= static_cast<int64_t>(kAroundCacheBytes) / wanted_size};
  int64_t delivered = 0;
  if (file->cipher) {
    // The bytes of the whole element stream; a length or position that a damaged table claims
    // beyond any file (so that the stream's end, rounded up to a block, is no file position)
    // leaves nothing to read.
    int64_t total, stream_end;
    if (__builtin_mul_overflow(node->length, static_cast<int64_t>(stored_size), &total) ||
        __builtin_add_overflow(start, total, &stream_end) ||
        stream_end > INT64_MAX - static_cast<int64_t>(kBlock))
      return 0;
    delivered = read_enciphered(source, *file->cipher, start, total, offset, n, how, buffer);
  } else {
    const int64_t position = element_position(file, node, offset);
    if (position < 0) return 0;
    delivered = read_plain(source, position, how, n, buffer);
  }
  if (how.around_cache) finish_around_cache();
  return delivered;
}

int64_t mirb_realread(int handle, int type_id, const char *path, int64_t offset, int64_t count,
                      void *buffer, int follow) {
  MIRBFile *file = handle_record(handle, "mirb_read");
  if (!file) return -1;
  if (count <= 0) return 0;
  MIRBType *wanted = MIRBFindTypeByID(&file->index, type_id);
  if (!wanted) {
    set_error(kErrWriteType);
    report("mirb_read: unrecognized data type %d", type_id);
    report(" while reading file %s\n", read_member_name(file));
    return -1;
  }
  if (finish_pending_writes(file) < 0) return -1;
  MIRBTable *node = MIRBFindVar(&file->index, path, 0, follow ? file : nullptr);
  if (!node) {
    set_error(kErrNotFound);
    report("mirb_read: variable %s not found while reading file %s\n CWD=%s\n", path ? path : "",
           read_member_name(file), MIRBGetCWD(&file->index));
    return -1;
  }
  if (is_directory(node) || offset >= node->length) return 0;
  if (offset < 0) {
    set_error(kErrSeek);
    return -1;
  }
  const int64_t n = std::min(count, node->length - offset);
  MIRBType *stored = node->type;
  if (file->cipher && kBlock % static_cast<size_t>(stored->size) != 0) {
    report_always("Error: reading varaible %s/%s from MIRB file %s:", MIRBGetCWD(&file->index),
                  path, read_member_name(file));
    report_always("       File is encrypted and variable size does not divide 16\n");
    set_error(kErrRead);
    return 0;
  }
  int refused = 0;
  ConvFn conv = GetConversionFunction(node->member->byte_order, type_kind(stored), stored->size,
                                      type_kind(wanted), wanted->size, &refused);
  if (refused) {
    const char *file_name = read_member_name(file);
    if (!*file_name) file_name = node->member->file_name.c_str();
    report_always("Error: reading varaible %s/%s from MIRB file %s:", MIRBGetCWD(&file->index),
                  path, file_name);
    report_always("       Real/Integer mismatch\n");
    set_error(kErrRead);
    return 0;
  }
  if (!conv && stored->size != wanted->size) {
    // A copy between element sizes (an integer read as a link, a link as a wider integer) would
    // write past the caller's buffer or hand back half elements: refused like a bad conversion.
    set_error(kErrRead);
    report("mirb_read: cannot convert %s to %s while reading file %s\n", stored->name, wanted->name,
           read_member_name(file));
    return 0;
  }
  if (node->member != file->family.read_member || !file->family.read_file) {
    if (SwitchFamilyMember(&file->family, file->mode, node) < 0) {
      report("mirb_read: error\n");
      return -1;
    }
  }
  node->member->at_end = 0;
  int64_t got = read_elements(file, node, offset, n, wanted->size, conv, buffer);
  if (got < n) {
    set_error(kErrRead);
    report("mirb_read: error reading file %s\n", fullfilename(*node->member).c_str());
  }
  return got;
}

void query(int handle, const char *path, int follow, int *type_id, int64_t *length,
           int *file_number) {
  *type_id = -1;
  *length = 0;
  if (file_number) *file_number = -1;
  MIRBFile *file = handle_record(handle, file_number ? "mirb_queryvar" : "mirb_query");
  if (!file) return;
  MIRBTable *node = MIRBFindVar(&file->index, path, 0, follow ? file : nullptr);
  if (!node) return;
  if (is_directory(node)) {
    *type_id = 0;
    *length = child_count(node);
    return;
  }
  *type_id = node->type->id;
  *length = node->length;
  if (file_number) *file_number = 0;
}

int64_t SymbolSizes(const MIRBTable *node) {
  if (!is_directory(node)) {
    int64_t bytes;
    return __builtin_mul_overflow(node->length, static_cast<int64_t>(node->type->size), &bytes)
               ? INT64_MAX
               : bytes;
  }
  int64_t total = 0;
  for (const MIRBTable *child : children_of(node))
    if (__builtin_add_overflow(total, SymbolSizes(child), &total)) total = INT64_MAX;
  return total;
}

// The read member, or else the first member (which then becomes the read member); null if none.
MIRBMember *naming_member(MIRBFile *file) {
  if (!file->family.read_member && !file->family.members.empty())
    file->family.read_member = file->family.members.front().get();
  return file->family.read_member;
}

// Removes a trailing '%' followed only by digits.
char *name_result(std::string text) {
  static std::string buffer;
  buffer = std::move(text);
  return buffer.data();
}

}  // namespace

MIRBTable *MIRBresolve_link(MIRBFile *file, MIRBTable *node) {
  if (finish_pending_writes(file) < 0) return nullptr;
  for (int followed = 0; node && !is_directory(node) && node->type->id == kLinkTypeId;
       ++followed) {
    const char *path = MIRBGetPath(&file->index, node);
    const std::string link_path = path ? path : "";
    if (followed == kLinkLimit) {
      set_error(kErrNotFound);
      report("MIRBresolve_link: more than %d links to follow from %s\n", kLinkLimit,
             link_path.c_str());
      return nullptr;
    }
    if (node->member != file->family.read_member || !file->family.read_file) {
      if (SwitchFamilyMember(&file->family, file->mode, node) < 0) {
        report("MIRBresolve_link: error\n");
        return nullptr;
      }
    }
    // A link text longer than any path the tree can hold cannot lead anywhere.
    if (node->length < 0 || node->length >= kPathMax) {
      set_error(kErrNotFound);
      report("MIRBresolve_link: link %s is too long\n", link_path.c_str());
      return nullptr;
    }
    std::string text(static_cast<size_t>(node->length), '\0');
    node->member->at_end = 0;
    if (!text.empty() &&
        read_elements(file, node, 0, node->length, 1, nullptr, text.data()) != node->length) {
      report("MIRBresolve_link: error reading variable %s while reading file %s\n",
             link_path.c_str(), read_member_name(file));
      return nullptr;
    }
    std::string target = normalise_link_target(link_path, text);
    node = target.size() < static_cast<size_t>(kPathMax)
               ? MIRBFindVar(&file->index, target.c_str(), 0, nullptr)
               : nullptr;
    if (!node) {
      set_error(kErrNotFound);
      report("MIRBresolve_link: variable %s not found while reading file %s\n", target.c_str(),
             read_member_name(file));
    }
  }
  return node;
}

MIRBTable *MIRBFile::resolve(MIRBTable *link) { return MIRBresolve_link(this, link); }

}  // namespace mirb

using namespace mirb;

extern "C" int mirb_cd(int handle, const char *path) {
  MIRBFile *file = handle_record(handle, "mirb_cd");
  if (!file) return -1;
  if (path && (file->mode == READONLY || directory_within_reach(file, path)) &&
      MIRBChangeDir(&file->index, path, file->mode != READONLY, file)) {
    file->writer.dir_changed = 1;
    return 1;
  }
  set_error(kErrChangeDir);
  if (file->family.members.empty())
    report("mirb_cd: Cannot cd to %s.\n", path ? path : "");
  else
    report("mirb_cd: Cannot cd to %s in file %s.  Most likely a component of\n"
           "the path is not a directory\n",
           path ? path : "", file->family.members.front()->file_name.c_str());
  return -1;
}

extern "C" char *mirb_getpwd(int handle) {
  static char empty[1] = "";
  MIRBFile *file = handle_record(handle, "mirb_getpwd");
  if (!file) return empty;
  char *path = MIRBGetCWD(&file->index);
  return path ? path : empty;
}

extern "C" void mirb_queryvar(int handle, const char *path, int *type_id, int64_t *length,
                              int *file_number) {
  query(handle, path, 1, type_id, length, file_number);
}

extern "C" void mirb_query(int handle, const char *path, int *type_id, int64_t *length) {
  query(handle, path, 1, type_id, length, nullptr);
}

extern "C" void mirb_lquery(int handle, const char *path, int *type_id, int64_t *length) {
  query(handle, path, 0, type_id, length, nullptr);
}

extern "C" int64_t mirb_read(int handle, int type_id, const char *path, int64_t offset,
                             int64_t count, void *buffer) {
  return mirb_realread(handle, type_id, path, offset, count, buffer, 1);
}

extern "C" int64_t mirb_lread(int handle, int type_id, const char *path, int64_t offset,
                              int64_t count, void *buffer) {
  return mirb_realread(handle, type_id, path, offset, count, buffer, 0);
}

extern "C" char *mirb_getname(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_getname");
  MIRBMember *member = file ? naming_member(file) : nullptr;
  std::string name = member ? fullfilename(*member) : std::string();
  return name_result(family_base(name));
}

extern "C" char *mirb_getbasename(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_getbasename");
  MIRBMember *member = file ? naming_member(file) : nullptr;
  std::string name = member ? member->file_name : "";
  return name_result(family_base(name));
}

extern "C" int mirb_filenum(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_filenum");
  if (!file || file->mode == READONLY || !file->family.write_member) return 0;
  return static_cast<int>(family_number(file->family.write_member->file_name));
}

extern "C" int64_t mirb_fsize(int handle) {
  set_error(kNoError);
  MIRBFile *file = handle_record(handle, "mirb_fsize");
  if (!file) return 0;
  int64_t size = 0;
  // The write file's end as the writer keeps it, so that its next record lands where it says.
  if (file->family.write_file)
    size = std::max<int64_t>(append_position(file), 0);
  else if (file->family.read_file && fseeko(file->family.read_file, 0, SEEK_END) == 0)
    size = ftello(file->family.read_file);
  return size + file->writer.pending_symbol_bytes;
}

extern "C" int64_t mirb_totalmemory(int handle) {
  MIRBFile *file = handle_record(handle, "mirb_totalmemory");
  return file ? SymbolSizes(file->index.root) : 0;
}

extern "C" int mirb_util_countdir(int handle, const char *path, int *count) {
  if (mirb_cd(handle, path) < 0) return -1;
  MIRBDir *dir = mirb_opendir(handle, ".");
  if (!dir) return -1;
  *count += listing_entries(dir);
  mirb_closedir(dir);
  return *count;
}
