// rewrite.cpp -- overwriting elements of a variable in place (mirb_rewrite), in a handle opened
// READWRITE or WRITEREAD.
//
// A plain file takes the new elements where the old ones were. In an encrypted file each block of
// a variable's elements is enciphered with the ciphertext of the block before it, so the elements
// are enciphered again from the block that holds the first changed byte to the end of the
// variable, one chunk at a time: read, deciphered with the old stream, given the new elements,
// enciphered into the new stream and written back. The final short block keeps its length.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mirb/cipher/cipher.h"
#include "mirb/common/errors.h"
#include "mirb/format/convert.h"
#include "mirb/format/format.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

constexpr size_t kChunk = size_t{64} * 1024;  // a whole number of cipher blocks
static_assert(kChunk % kBlock == 0);

// The file named in messages: the write member's, else the first member's.
const char *named_file(const MIRBFamily &family) {
  const MIRBMember *member = family.write_member     ? family.write_member
                             : family.members.empty() ? nullptr
                                                      : family.members.front().get();
  return member ? member->file_name.c_str() : "";
}

// True when the file holds `end` bytes, after what the stream still buffers has gone into it.
bool file_reaches(std::FILE *stream, int64_t end) {
  struct stat info;
  return std::fflush(stream) == 0 && fstat(fileno(stream), &info) == 0 && info.st_size >= end;
}

// Plain file: n elements of `size` bytes at `position`. The number of elements written.
int64_t rewrite_plain(std::FILE *stream, int64_t position, const void *data, int size, int64_t n) {
  if (fseeko(stream, position, SEEK_SET) != 0) return 0;
  const size_t written =
      std::fwrite(data, static_cast<size_t>(size), static_cast<size_t>(n), stream);
  return std::fflush(stream) == 0 ? static_cast<int64_t>(written) : 0;
}

// Encrypted file: the element stream of `total` bytes beginning at `start` (its salt just before)
// with `bytes` new bytes at byte `first`, enciphered again from the block holding `first` to the
// end. False on a seek, read or write failure.
bool rewrite_enciphered(std::FILE *stream, Cipher &cipher, int64_t start, int64_t total,
                        int64_t first, const unsigned char *data, int64_t bytes) {
  const int64_t block = static_cast<int64_t>(kBlock);
  int64_t position = first / block * block;
  // The register before the first block changed: the salt, or the ciphertext of the block before,
  // which stays as it is. From there the old and the new stream go their own ways.
  unsigned char old_register[kBlock], new_register[kBlock];
  if (fseeko(stream, start + position - block, SEEK_SET) != 0 ||
      std::fread(old_register, 1, kBlock, stream) != kBlock)
    return false;
  std::memcpy(new_register, old_register, kBlock);
  std::vector<unsigned char> chunk(kChunk);
  while (position < total) {
    const size_t n = static_cast<size_t>(std::min<int64_t>(kChunk, total - position));
    unsigned char *text = chunk.data();
    if (fseeko(stream, start + position, SEEK_SET) != 0 || std::fread(text, 1, n, stream) != n)
      return false;
    // Only the last chunk can end in a short block; for the others these are the last blocks.
    unsigned char old_last[kBlock] = {};
    if (n >= kBlock) std::memcpy(old_last, text + n - kBlock, kBlock);
    cipher.load_salt(old_register);
    cipher.decipher(text, n);
    const int64_t from = std::max(first, position);
    const int64_t to = std::min(first + bytes, position + static_cast<int64_t>(n));
    if (from < to)
      std::memcpy(text + (from - position), data + (from - first), static_cast<size_t>(to - from));
    cipher.load_salt(new_register);
    cipher.encipher(text, n);
    if (n >= kBlock) {
      std::memcpy(old_register, old_last, kBlock);
      std::memcpy(new_register, text + n - kBlock, kBlock);
    }
    if (fseeko(stream, start + position, SEEK_SET) != 0 || std::fwrite(text, 1, n, stream) != n)
      return false;
    position += static_cast<int64_t>(n);
  }
  return std::fflush(stream) == 0;
}

// Error 5 and its report for a write to `node`'s member that failed; `result` is given back.
int64_t write_error(const MIRBTable &node, int64_t result) {
  set_error(kErrWrite);
  report("mirb_rewrite: write error on file %s\n", node.member->file_name.c_str());
  return result;
}

// Elements offset .. offset+n-1 of `node` (within its length) replaced by `data` in its member
// file, which becomes the family's read member; when that member is the one being written, the
// bytes the writer's `stream` still buffers go into the file first. `path` names the variable in
// messages. The number of elements written, or -1.
int64_t rewrite_elements(MIRBFamily *family, int mode, WriteStream &stream, Cipher *cipher,
                         MIRBTable *node, int64_t offset, int64_t n, const void *data,
                         const char *path) {
  if (read_from_member(family, mode, node) < 0) {
    report("mirb_rewrite: error\n");
    return -1;
  }
  node->member->at_end = 0;
  // The elements may still be in the writer's buffer: they go into the file first.
  if (family->read_file == family->write_file && !drain_write_buffer(stream, family->write_file))
    return write_error(*node, -1);
  const int size = node->type->size;
  const int64_t start = element_start(node, cipher != nullptr);
  int64_t total, end;
  if (start < 0 || __builtin_mul_overflow(node->length, static_cast<int64_t>(size), &total) ||
      __builtin_add_overflow(start, total, &end) || !file_reaches(family->read_file, end)) {
    set_error(kErrRead);
    report("mirb_rewrite: %s ends before the elements of %s\n", node->member->file_name.c_str(),
           path);
    return -1;
  }
  if (!cipher) {
    const int64_t written = rewrite_plain(family->read_file, start + offset * size, data, size, n);
    return written < n ? write_error(*node, written) : written;
  }
  if (!rewrite_enciphered(family->read_file, *cipher, start, total, offset * size,
                          static_cast<const unsigned char *>(data), n * size))
    return write_error(*node, -1);
  return n;
}

}  // namespace
}  // namespace mirb

using namespace mirb;

extern "C" int64_t mirb_rewrite(int handle, int type_id, const char *path, int64_t offset,
                                int64_t count, const void *data) {
  (void)type_id;  // the elements are given in the variable's stored type and written as they are
  MIRBFile *file = handle_record(handle, "mirb_rewrite");
  if (!file) return -1;
  if (file->mode != READWRITE && file->mode != WRITEREAD) {
    set_error(kErrWrite);
    report("mirb_rewrite: File %s\n is must be opened READWRITE or WRITEREAD\n",
           named_file(file->family));
    return -1;
  }
  MIRBTable *node = path ? MIRBFindVar(&file->index, path, 0, file) : nullptr;
  if (!node || is_directory(node)) {
    set_error(kErrNotFound);
    report("mirb_rewrite: variable %s not found while writing file %s\n CWD=%s\n",
           path ? path : "", named_file(file->family), MIRBGetCWD(&file->index));
    return -1;
  }
  if (offset >= node->length || count <= 0) return 0;
  if (offset < 0) {
    set_error(kErrSeek);
    return -1;
  }
  const int64_t n = std::min(count, node->length - offset);
  const int size = node->type->size;
  if (file->cipher && kBlock % static_cast<size_t>(size) != 0) {
    report_always("Error: rewriting varaible %s/%s in MIRB file %s:", MIRBGetCWD(&file->index),
                  path, node->member->file_name.c_str());
    report_always("       File is encrypted and variable size does not divide 16\n");
    set_error(kErrRead);
    return 0;
  }
  if (node->member->byte_order != machine_byte_order()) {
    // The caller's elements are in the machine's order; written as they are, they would read
    // back as other values.
    set_error(kErrWrite);
    report("mirb_rewrite: %s holds %s in the other byte order\n",
           node->member->file_name.c_str(), path);
    return -1;
  }
  // The variable being written is closed out and no longer extended by empty-name writes.
  if (end_variable(file) < 0) return -1;
  return rewrite_elements(&file->family, file->mode, file->writer.write_stream, file->cipher.get(),
                          node, offset, n, data, path);
}
