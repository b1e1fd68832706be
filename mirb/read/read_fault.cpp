// read_fault.cpp -- read_fault: the bytes of the elements asked for, read again from their member
// file, to find what kept them from being read.
#include "mirb/read/read_fault.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mirb/cipher/cipher.h"
#include "mirb/index/tree.h"
#include "mirb/write/handle.h"

namespace mirb {
namespace {

// The bytes [begin, end) of the member file that a read of elements offset .. offset+n-1 uses;
// false when they lie beyond any file position.
bool byte_range(const MIRBTable *node, bool encrypted, int64_t offset, int64_t n, int64_t *begin,
                int64_t *end) {
  const int64_t size = node->type->size, start = element_start(node, encrypted);
  int64_t first, last;
  if (__builtin_mul_overflow(offset, size, &first) ||
      __builtin_mul_overflow(offset + n, size, &last))
    return false;
  if (encrypted) {
    // Deciphering starts one block before the block of the first byte (the salt, for block 0)
    // and ends with the block of the last one, or at the variable's end.
    int64_t total;
    if (__builtin_mul_overflow(node->length, size, &total)) return false;
    const int64_t block = static_cast<int64_t>(kBlock);
    first = first / block * block - block;
    last = std::min(total, last / block * block + (last % block != 0 ? block : 0));
  }
  return !__builtin_add_overflow(start, first, begin) &&
         !__builtin_add_overflow(start, last, end) && *begin >= 0;
}

// The descriptor the read used: the member's open stream; else the file opened anew (owned: -1
// when it cannot be opened).
int member_descriptor(const MIRBFamily &family, const MIRBMember &member, bool *owned) {
  *owned = false;
  if (member.read_stream) return fileno(member.read_stream);
  if (family.read_member == &member && family.read_file) return fileno(family.read_file);
  *owned = true;
  return ::open(fullfilename(member).c_str(), O_RDONLY | O_CLOEXEC);
}

// Reads [begin, end) of fd; the reason it could not, or "" when every byte came.
std::string unread_reason(int fd, int64_t begin, int64_t end) {
  std::vector<unsigned char> chunk(64 * 1024);
  for (int64_t at = begin; at < end;) {
    const size_t want =
        static_cast<size_t>(std::min(end - at, static_cast<int64_t>(chunk.size())));
    const ssize_t got = pread(fd, chunk.data(), want, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::strerror(errno);
    if (got == 0) {
      struct stat st;
      const long long size = fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : at;
      char text[128];
      std::snprintf(text, sizeof text,
                    "the file ends at byte %lld, before the elements read end (byte %lld)", size,
                    static_cast<long long>(end));
      return text;
    }
    at += got;
  }
  return {};
}

}  // namespace

std::optional<ReadFault> read_fault(int handle, const char *path, int64_t offset, int64_t count) {
  MIRBFile *file = handle_record(handle, nullptr);
  if (!file || !path || offset < 0 || count <= 0) return std::nullopt;
  MIRBTable *node = MIRBFindVar(&file->index, path, 0, file);
  if (!node || is_directory(node) || offset >= node->length) return std::nullopt;
  const int64_t n = std::min(count, node->length - offset);
  ReadFault fault;
  const char *absolute = MIRBGetPath(&file->index, node);
  fault.variable = absolute ? absolute : path;
  fault.member = fullfilename(*node->member);
  int64_t begin, end;
  if (!byte_range(node, file->cipher != nullptr, offset, n, &begin, &end)) {
    fault.reason = "its index places the elements beyond any file position";
    return fault;
  }
  bool owned;
  const int fd = member_descriptor(file->family, *node->member, &owned);
  if (fd < 0) {
    fault.reason = std::string("cannot be opened: ") + std::strerror(errno);
    return fault;
  }
  fault.reason = unread_reason(fd, begin, end);
  if (owned) ::close(fd);
  if (fault.reason.empty()) return std::nullopt;
  return fault;
}

}  // namespace mirb
