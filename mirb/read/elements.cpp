// elements.cpp -- element reads: the read member's bytes through the handle's read buffer (with
// pread, which leaves the stream's position alone), converted or copied into the caller's buffer,
// deciphered first in an encrypted file.
#include "mirb/read/elements.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "mirb/read/store_around_cache.h"
#include "mirb/write/write.h"
#include "mirb/write/writer_state.h"

namespace mirb {
namespace {

// Position of element `index`, or -1 when the arithmetic leaves the range of a file position.
int64_t element_position(const MIRBTable *node, bool encrypted, int64_t index) {
  const int64_t start = element_start(node, encrypted);
  int64_t bytes, position;
  if (start < 0 ||
      __builtin_mul_overflow(index, static_cast<int64_t>(node->type->size), &bytes) ||
      __builtin_add_overflow(start, bytes, &position))
    return -1;
  return position;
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
  Source(ReadBuffer &buffer, const MIRBFamily &family)
      : buffer_(buffer), fd_(fileno(family.read_file)) {
    if (!buffer_.bytes) {
      buffer_.bytes = std::make_unique<unsigned char[]>(ReadBuffer::kSize);
      buffer_.plain = std::make_unique<unsigned char[]>(ReadBuffer::kSize);
    }
    if (buffer_.member != family.read_member) {
      buffer_.member = family.read_member;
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

// Whether a conversion's output is stored around the cache: when it is far larger than the cache.
bool around_cache(Wanted wanted, int64_t n) {
  return wanted.conv && n >= static_cast<int64_t>(kAroundCacheBytes) / wanted.size;
}

}  // namespace

bool read_held(const ReadBuffer &buffer, const MIRBFamily &family, const MIRBTable *node,
               int64_t offset, int64_t n, Wanted wanted, void *out) {
  if (buffer.member != family.read_member) return false;
  const int64_t position = element_position(node, false, offset);
  const int64_t held = buffer.start + static_cast<int64_t>(buffer.size) - position;
  int64_t bytes;
  if (position < buffer.start || __builtin_mul_overflow(n, node->type->size, &bytes) ||
      bytes > held)
    return false;
  const unsigned char *from = buffer.bytes.get() + (position - buffer.start);
  if (!wanted.conv)
    std::memcpy(out, from, static_cast<size_t>(bytes));
  else if (!around_cache(wanted, n))
    wanted.conv(from, out, n);
  else
    return false;
  return true;
}

int64_t read_elements(ReadBuffer &buffer, const MIRBFamily &family, Cipher *cipher,
                      MIRBWriter *writer, const MIRBTable *node, int64_t offset, int64_t n,
                      Wanted wanted, void *out) {
  const int stored_size = node->type->size;
  const int64_t start = element_position(node, cipher != nullptr, 0);
  if (start < 0) return 0;
  if (writer) {
    // The handle's files change as it writes: nothing held from an earlier read is trusted, and
    // bytes still in a stream's buffer go to the file first.
    buffer.member = nullptr;
    if (family.read_file == family.write_file &&
        !drain_write_buffer(writer->write_stream, family.write_file))
      return 0;
    if (std::fflush(family.read_file) != 0) return 0;
  }
  // The reads of a state's small variables mostly find their bytes held already.
  if (!cipher && !writer && read_held(buffer, family, node, offset, n, wanted, out)) return n;
  const Delivery how = {wanted.conv, stored_size, wanted.size, around_cache(wanted, n)};
  Source source(buffer, family);
  int64_t delivered = 0;
  if (cipher) {
    // The bytes of the whole element stream; a length or position that a damaged table claims
    // beyond any file (so that the stream's end, rounded up to a block, is no file position)
    // leaves nothing to read.
    int64_t total, stream_end;
    if (__builtin_mul_overflow(node->length, static_cast<int64_t>(stored_size), &total) ||
        __builtin_add_overflow(start, total, &stream_end) ||
        stream_end > INT64_MAX - static_cast<int64_t>(kBlock))
      return 0;
    delivered = read_enciphered(source, *cipher, start, total, offset, n, how, out);
  } else {
    const int64_t position = element_position(node, false, offset);
    if (position < 0) return 0;
    delivered = read_plain(source, position, how, n, out);
  }
  if (how.around_cache) finish_around_cache();
  return delivered;
}

}  // namespace mirb
