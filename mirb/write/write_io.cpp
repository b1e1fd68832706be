// write_io.cpp -- the writer's byte funnel and its stream.
//
// Owns WriteData, through which every byte the writer puts into a file passes, the framing-field
// helpers built on it, and the write stream itself: opening it, appending at its end, closing it.
// Appended bytes gather in the handle's own buffer and go to the file at their position with
// pwrite. What the file refuses (a full disk, a file size limit) stays in the buffer and is
// written by the next attempt, so a failed flush or close loses nothing that a write accepted.
// Fields that are rewritten in place (a record's final length, a table pointer) go straight to the
// file at their position, after the buffer.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "mirb/format/format.h"
#include "mirb/mirb.h"
#include "mirb/write/handle.h"
#include "mirb/write/write.h"

namespace mirb {
namespace {

// Large enough that small variables are gathered into few system calls.
constexpr size_t kStreamBuffer = size_t{64} * 1024;

// Writes n bytes at `position` of the file; the number the file took.
size_t write_at(std::FILE *stream, const unsigned char *data, size_t n, int64_t position) {
  const int fd = fileno(stream);
  size_t done = 0;
  while (done < n) {
    const ssize_t bytes = pwrite(fd, data + done, n - done, static_cast<off_t>(position) +
                                                                static_cast<off_t>(done));
    if (bytes < 0 && errno == EINTR) continue;
    if (bytes <= 0) break;
    done += static_cast<size_t>(bytes);
  }
  return done;
}

// Appends n bytes: into the buffer, which is written out whenever it is full; a large write finds
// it empty and goes to the file directly. The number of bytes taken (those the buffer holds
// included).
size_t append(const Funnel &out, const unsigned char *data, size_t n) {
  WriteStream &state = out.stream;
  size_t taken = 0;
  while (taken < n) {
    if (state.fill == kStreamBuffer && !drain_write_buffer(state, out.family.write_file)) break;
    if (state.fill == 0 && n - taken >= kStreamBuffer) {
      const size_t direct = (n - taken) / kStreamBuffer * kStreamBuffer;
      const size_t done = write_at(out.family.write_file, data + taken, direct, state.start);
      state.start += static_cast<int64_t>(done);
      taken += done;
      if (done < direct) break;
      continue;
    }
    const size_t part = std::min(kStreamBuffer - state.fill, n - taken);
    std::memcpy(state.buffer.get() + state.fill, data + taken, part);
    state.fill += part;
    taken += part;
  }
  return taken;
}

// Puts n bytes into the file as they are: appended, or in place at the patch position. The
// number of bytes taken; after a failure nothing more is taken until the next record begins
// (append_position, begin_patch), so that no field lands where another was due.
size_t raw_write(const Funnel &out, const void *data, size_t n) {
  std::FILE *stream = out.family.write_file;
  WriteStream &state = out.stream;
  if (!stream || n == 0 || state.failed) return 0;
  const auto *bytes = static_cast<const unsigned char *>(data);
  size_t written;
  if (state.patch_position < 0) {
    written = append(out, bytes, n);
  } else {
    written = write_at(stream, bytes, n, state.patch_position);
    state.patch_position += static_cast<int64_t>(written);
  }
  if (written < n) state.failed = 1;
  return written;
}

bool raw_write_all(const Funnel &out, const void *data, size_t n) {
  return raw_write(out, data, n) == n;
}

// Enciphers and writes one segment's bytes: the pending bytes first (topped up from `data`),
// then the full blocks, then a final part, which is written (flush) or kept pending.
bool write_enciphered(const Funnel &out, const unsigned char *data, size_t n, bool flush) {
  Cipher &cipher = *out.cipher;
  unsigned char scratch[64 * kBlock];
  if (cipher.pending_count > 0) {
    size_t take = std::min(n, kBlock - static_cast<size_t>(cipher.pending_count));
    if (take) std::memcpy(cipher.pending + cipher.pending_count, data, take);
    cipher.pending_count += static_cast<int>(take);
    data += take;
    n -= take;
    if (cipher.pending_count < static_cast<int>(kBlock) && !flush) return true;
    size_t part = static_cast<size_t>(cipher.pending_count);
    std::memcpy(scratch, cipher.pending, part);
    cipher.pending_count = 0;
    cipher.encipher(scratch, part);
    if (!raw_write_all(out, scratch, part)) return false;
  }
  while (n >= kBlock) {
    size_t chunk = std::min(n / kBlock, sizeof scratch / kBlock) * kBlock;
    std::memcpy(scratch, data, chunk);
    cipher.encipher(scratch, chunk);
    if (!raw_write_all(out, scratch, chunk)) return false;
    data += chunk;
    n -= chunk;
  }
  if (n == 0) return true;
  if (!flush) {
    std::memcpy(cipher.pending, data, n);
    cipher.pending_count = static_cast<int>(n);
    return true;
  }
  std::memcpy(scratch, data, n);
  cipher.encipher(scratch, n);
  return raw_write_all(out, scratch, n);
}

}  // namespace

size_t WriteData(const void *data, size_t size, size_t count, const Funnel &out, int flush) {
  if (!out.family.write_file || out.stream.failed) return 0;
  const size_t n = size * count;
  if (!out.cipher) return n == 0 ? 0 : raw_write(out, data, n) / size;
  // With nothing to write and `flush`, the bytes held back go out as their segment's final part.
  if (n == 0 && !(flush && out.cipher->pending_count > 0)) return 0;
  return write_enciphered(out, static_cast<const unsigned char *>(data), n, flush) ? count : 0;
}

Funnel funnel_of(MIRBFile *file) {
  return {file->writer.write_stream, file->family, file->cipher.get()};
}

bool WriteSalt(const Funnel &out) {
  if (!out.cipher) return true;
  unsigned char salt[kSaltSize];
  out.cipher->next_salt(salt);
  return raw_write_all(out, salt, kSaltSize);
}

bool write_first_salt(const Funnel &out, const unsigned char *given) {
  if (!out.cipher) return true;
  unsigned char salt[kSaltSize];
  if (given) {
    out.cipher->load_salt(given);
    return raw_write_all(out, given, kSaltSize);
  }
  get_salt(salt);
  out.cipher->load_salt(salt);
  return WriteSalt(out);
}

int64_t salt_size(const Funnel &out) { return out.cipher ? static_cast<int64_t>(kSaltSize) : 0; }

bool flush_cipher_bytes(const Funnel &out) {
  if (!out.family.write_file || !out.cipher || out.cipher->pending_count == 0) return true;
  return !out.stream.failed && write_enciphered(out, nullptr, 0, true);
}

bool write_int64(const Funnel &out, int64_t value) { return WriteData(&value, 8, 1, out, 1) == 1; }

bool write_byte(const Funnel &out, int value) {
  const unsigned char byte = static_cast<unsigned char>(value);
  return WriteData(&byte, 1, 1, out, 1) == 1;
}

bool write_text(const Funnel &out, const char *text, size_t length) {
  return length == 0 || WriteData(text, length, 1, out, 1) == 1;
}

bool write_cd_record(const Funnel &out, const char *path, size_t length, bool with_salt) {
  return (!with_salt || WriteSalt(out)) &&
         write_int64(out, kCdFrame + static_cast<int64_t>(length)) && write_byte(out, CD) &&
         write_text(out, path, length);
}

bool drain_write_buffer(WriteStream &state, std::FILE *write_file) {
  if (!write_file || state.fill == 0) return true;
  const size_t done = write_at(write_file, state.buffer.get(), state.fill, state.start);
  std::memmove(state.buffer.get(), state.buffer.get() + done, state.fill - done);
  state.fill -= done;
  state.start += static_cast<int64_t>(done);
  return state.fill == 0;
}

int64_t append_position(const Funnel &out) {
  WriteStream &state = out.stream;
  MIRBFamily &family = out.family;
  if (!family.write_file) return -1;
  state.patch_position = -1;
  state.failed = 0;
  if (!family.write_member->at_end) {
    // Something else moved in the file: its end is where the appends go, unless the buffer still
    // holds bytes, whose place is known.
    struct stat info;
    if (state.fill == 0) {
      if (fstat(fileno(family.write_file), &info) != 0) {
        state.failed = 1;
        return -1;
      }
      state.start = info.st_size;
    }
    family.write_member->at_end = 1;
  }
  return state.start + static_cast<int64_t>(state.fill);
}

void cut_back(WriteStream &state, int64_t position) {
  state.patch_position = -1;
  state.failed = 0;
  if (position >= state.start) {
    state.fill = std::min(state.fill, static_cast<size_t>(position - state.start));
  } else {
    state.start = position;
    state.fill = 0;
  }
}

bool begin_patch(const Funnel &out, int64_t position) {
  // What the buffer holds goes to the file first, so the patch lands after it (and after any
  // bytes the patch refers to).
  WriteStream &state = out.stream;
  state.failed = 0;
  if (!drain_write_buffer(state, out.family.write_file)) {
    state.failed = 1;
    return false;
  }
  state.patch_position = position;
  return true;
}

bool open_write_stream(WriteStream &state, MIRBFamily &family, const std::string &name,
                       const char *mode) {
  family.write_file = std::fopen(name.c_str(), mode);
  if (!family.write_file) return false;
  if (!state.buffer) state.buffer = std::make_unique<unsigned char[]>(kStreamBuffer);
  state.start = 0;
  state.fill = 0;
  state.patch_position = -1;
  state.failed = 0;
  return true;
}

void close_write_stream(WriteStream &state, MIRBFamily &family) {
  if (!family.write_file) return;
  // The read stream may share the write stream; the next read reopens its member on its own.
  if (family.read_file == family.write_file) family.read_file = nullptr;
  std::fclose(family.write_file);
  family.write_file = nullptr;
  state.fill = 0;
}

std::string write_file_name(const MIRBFamily &family) {
  return family.write_member ? fullfilename(*family.write_member) : std::string();
}

}  // namespace mirb
