// read_buffer.h -- the read buffer part of a handle.
//
// Bytes of the read member kept between reads: element reads are served from here and the file
// is read (with pread, which leaves the stream's position alone) only for bytes not held. A
// read-only handle keeps the bytes across reads; a handle that writes drops them at every read,
// since its files change under it.
#ifndef MIRB_MEMBERS_READ_BUFFER_H
#define MIRB_MEMBERS_READ_BUFFER_H

#include <cstddef>
#include <cstdint>
#include <memory>

namespace mirb {

struct MIRBMember;

struct ReadBuffer {
  static constexpr size_t kSize = 64 * 1024;
  std::unique_ptr<unsigned char[]> bytes;  // kSize bytes of the file, from `start`
  std::unique_ptr<unsigned char[]> plain;  // kSize bytes of deciphered or converted work space
  const MIRBMember *member = nullptr;      // whose bytes `bytes` holds; null: none
  int64_t start = 0;
  size_t size = 0;
};

}  // namespace mirb

#endif
