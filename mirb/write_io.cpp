// write_io.cpp -- the writer's byte funnel and its stream.
//
// Owns WriteData, through which every byte the writer puts into a file passes, the framing-field
// helpers built on it, and the write stream itself: opening it with the handle's own buffer,
// appending at its end (the member's at-end flag saves a seek before each append), closing it.
// Fields that are rewritten in place (a record's final length, a table pointer) go straight to the
// file at their position, so the stream never leaves the end of the file for them: a seek on a
// stream open for reading and writing costs a read of up to a whole buffer.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "mirb/format.h"
#include "mirb/handle.h"
#include "mirb/mirb.h"
#include "mirb/write.h"

namespace mirb {
namespace {

// Large enough that small variables are gathered into few system calls.
constexpr size_t kStreamBuffer = size_t{64} * 1024;

// Puts n bytes into the file as they are: appended through the stream, or in place at the patch
// position. The number of bytes written; after a failure nothing more is written.
size_t raw_write(MIRBFile *file, const void *data, size_t n) {
  std::FILE *stream = file->write_file;
  WriteStream &state = file->write_stream;
  if (!stream || n == 0) return 0;
  // After a failed write the file no longer holds what was recorded; writing on could let a later
  // table point at data that is not there. (A stream can fail inside a call that still reports
  // success, hence its error flag too.)
  if (state.failed || ferror_unlocked(stream)) return 0;
  size_t written;
  if (state.patch_position < 0) {
    // The handle's stream is used by one thread only: no need to take its lock for every field.
    written = fwrite_unlocked(data, 1, n, stream);
    state.end += static_cast<int64_t>(written);
  } else {
    const ssize_t bytes = pwrite(fileno(stream), data, n, state.patch_position);
    written = bytes > 0 ? static_cast<size_t>(bytes) : 0;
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
  if (!file->write_file || file->write_stream.failed) return 0;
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

void flush_cipher_bytes(MIRBFile *file) { WriteData(nullptr, 1, 0, file, 1); }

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

int64_t append_position(MIRBFile *file) {
  std::FILE *stream = file->write_file;
  WriteStream &state = file->write_stream;
  if (!stream) return -1;
  state.patch_position = -1;
  if (!file->write_member->at_end) {
    if (fseeko(stream, 0, SEEK_END) != 0 || (state.end = ftello(stream)) < 0) {
      state.failed = 1;
      return -1;
    }
    file->write_member->at_end = 1;
  }
  return state.end;
}

bool begin_patch(MIRBFile *file, int64_t position) {
  // What the stream holds goes to the file first, so the patch lands after it (and after any
  // bytes the patch refers to); a read buffer is dropped, so no stale bytes are read back.
  if (std::fflush(file->write_file) != 0) {
    file->write_stream.failed = 1;
    return false;
  }
  file->write_stream.patch_position = position;
  return true;
}

bool open_write_stream(MIRBFile *file, const std::string &name, const char *mode) {
  WriteStream &state = file->write_stream;
  file->write_file = std::fopen(name.c_str(), mode);
  if (!file->write_file) return false;
  if (!state.buffer) state.buffer = std::make_unique<char[]>(kStreamBuffer);
  std::setvbuf(file->write_file, state.buffer.get(), _IOFBF, kStreamBuffer);
  state.end = 0;
  state.patch_position = -1;
  state.failed = 0;
  return true;
}

void close_write_stream(MIRBFile *file) {
  if (!file->write_file) return;
  // The read stream may share the write stream (and so its buffer); the next read reopens its
  // member on its own stream.
  if (file->read_file == file->write_file) file->read_file = nullptr;
  std::fclose(file->write_file);
  file->write_file = nullptr;
}

std::string write_file_name(const MIRBFile *file) {
  return file->write_member ? fullfilename(*file->write_member) : std::string();
}

}  // namespace mirb
