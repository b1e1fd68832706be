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
size_t append(MIRBFile *file, const unsigned char *data, size_t n) {
  WriteStream &state = file->writer.write_stream;
  size_t taken = 0;
  while (taken < n) {
    if (state.fill == kStreamBuffer && !drain_write_buffer(file)) break;
    if (state.fill == 0 && n - taken >= kStreamBuffer) {
      const size_t direct = (n - taken) / kStreamBuffer * kStreamBuffer;
      const size_t done = write_at(file->family.write_file, data + taken, direct, state.start);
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
size_t raw_write(MIRBFile *file, const void *data, size_t n) {
  std::FILE *stream = file->family.write_file;
  WriteStream &state = file->writer.write_stream;
  if (!stream || n == 0 || state.failed) return 0;
  const auto *bytes = static_cast<const unsigned char *>(data);
  size_t written;
  if (state.patch_position < 0) {
    written = append(file, bytes, n);
  } else {
    written = write_at(stream, bytes, n, state.patch_position);
    state.patch_position += static_cast<int64_t>(written);
  }
  if (written < n) state.failed = 1;
  return written;
}

bool raw_write_all(MIRBFile *file, const void *data, size_t n) { return raw_write(file, data, n) == n; }

// Enciphers and writes one segment's bytes: the pending bytes first (topped up from `data`),
// then the full blocks, then a final part, which is written (flush) or kept pending.
bool write_enciphered(MIRBFile *file, const unsigned char *data, size_t n, bool flush) {
  Cipher &cipher = *file->cipher;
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
    if (!raw_write_all(file, scratch, part)) return false;
  }
  while (n >= kBlock) {
    size_t chunk = std::min(n / kBlock, sizeof scratch / kBlock) * kBlock;
    std::memcpy(scratch, data, chunk);
    cipher.encipher(scratch, chunk);
    if (!raw_write_all(file, scratch, chunk)) return false;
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
  return raw_write_all(file, scratch, n);
}

}  // namespace

size_t WriteData(const void *data, size_t size, size_t count, MIRBFile *file, int flush) {
  if (!file->family.write_file || file->writer.write_stream.failed) return 0;
  const size_t n = size * count;
  if (!file->cipher) return n == 0 ? 0 : raw_write(file, data, n) / size;
  // With nothing to write and `flush`, the bytes held back go out as their segment's final part.
  if (n == 0 && !(flush && file->cipher->pending_count > 0)) return 0;
  return write_enciphered(file, static_cast<const unsigned char *>(data), n, flush) ? count : 0;
}

bool WriteSalt(MIRBFile *file) {
  if (!file->cipher) return true;
  unsigned char salt[kSaltSize];
  file->cipher->next_salt(salt);
  return raw_write_all(file, salt, kSaltSize);
}

bool write_first_salt(MIRBFile *file, const unsigned char *given) {
  if (!file->cipher) return true;
  unsigned char salt[kSaltSize];
  if (given) {
    file->cipher->load_salt(given);
    return raw_write_all(file, given, kSaltSize);
  }
  get_salt(salt);
  file->cipher->load_salt(salt);
  return WriteSalt(file);
}

int64_t salt_size(const MIRBFile *file) { return file->cipher ? static_cast<int64_t>(kSaltSize) : 0; }

bool flush_cipher_bytes(MIRBFile *file) {
  if (!file->family.write_file || !file->cipher || file->cipher->pending_count == 0) return true;
  return !file->writer.write_stream.failed && write_enciphered(file, nullptr, 0, true);
}

bool write_int64(MIRBFile *file, int64_t value) { return WriteData(&value, 8, 1, file, 1) == 1; }

bool write_byte(MIRBFile *file, int value) {
  const unsigned char byte = static_cast<unsigned char>(value);
  return WriteData(&byte, 1, 1, file, 1) == 1;
}

bool write_text(MIRBFile *file, const char *text, size_t length) {
  return length == 0 || WriteData(text, length, 1, file, 1) == 1;
}

bool write_cd_record(MIRBFile *file, const char *path, size_t length, bool with_salt) {
  return (!with_salt || WriteSalt(file)) &&
         write_int64(file, kCdFrame + static_cast<int64_t>(length)) && write_byte(file, CD) &&
         write_text(file, path, length);
}

bool drain_write_buffer(MIRBFile *file) {
  WriteStream &state = file->writer.write_stream;
  if (!file->family.write_file || state.fill == 0) return true;
  const size_t done =
      write_at(file->family.write_file, state.buffer.get(), state.fill, state.start);
  std::memmove(state.buffer.get(), state.buffer.get() + done, state.fill - done);
  state.fill -= done;
  state.start += static_cast<int64_t>(done);
  return state.fill == 0;
}

int64_t append_position(MIRBFile *file) {
  WriteStream &state = file->writer.write_stream;
  if (!file->family.write_file) return -1;
  state.patch_position = -1;
  state.failed = 0;
  if (!file->family.write_member->at_end) {
    // Something else moved in the file: its end is where the appends go, unless the buffer still
    // holds bytes, whose place is known.
    struct stat info;
    if (state.fill == 0) {
      if (fstat(fileno(file->family.write_file), &info) != 0) {
        state.failed = 1;
        return -1;
      }
      state.start = info.st_size;
    }
    file->family.write_member->at_end = 1;
  }
  return state.start + static_cast<int64_t>(state.fill);
}

void cut_back(MIRBFile *file, int64_t position) {
  WriteStream &state = file->writer.write_stream;
  state.patch_position = -1;
  state.failed = 0;
  if (position >= state.start) {
    state.fill = std::min(state.fill, static_cast<size_t>(position - state.start));
  } else {
    state.start = position;
    state.fill = 0;
  }
}

bool begin_patch(MIRBFile *file, int64_t position) {
  // What the buffer holds goes to the file first, so the patch lands after it (and after any
  // bytes the patch refers to).
  WriteStream &state = file->writer.write_stream;
  state.failed = 0;
  if (!drain_write_buffer(file)) {
    state.failed = 1;
    return false;
  }
  state.patch_position = position;
  return true;
}

bool open_write_stream(MIRBFile *file, const std::string &name, const char *mode) {
  WriteStream &state = file->writer.write_stream;
  file->family.write_file = std::fopen(name.c_str(), mode);
  if (!file->family.write_file) return false;
  if (!state.buffer) state.buffer = std::make_unique<unsigned char[]>(kStreamBuffer);
  state.start = 0;
  state.fill = 0;
  state.patch_position = -1;
  state.failed = 0;
  return true;
}

void close_write_stream(MIRBFile *file) {
  if (!file->family.write_file) return;
  // The read stream may share the write stream; the next read reopens its member on its own.
  if (file->family.read_file == file->family.write_file) file->family.read_file = nullptr;
  std::fclose(file->family.write_file);
  file->family.write_file = nullptr;
  file->writer.write_stream.fill = 0;
}

std::string write_file_name(const MIRBFile *file) {
  return file->family.write_member ? fullfilename(*file->family.write_member) : std::string();
}

}  // namespace mirb
