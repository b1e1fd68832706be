// write_io.cpp -- the writer's byte funnel and its stream.
//
// Owns WriteData, through which every byte the writer puts into a file passes, the framing-field
// helpers built on it, and the write stream itself: opening it with the handle's own buffer,
// appending at its end (the member's at-end flag saves a seek before each append), closing it.
// Fields that are rewritten in place (a record's final length, a table pointer) go straight to the
// file at their position, so the stream never leaves the end of the file for them: a seek on a
// stream open for reading and writing costs a read of up to a whole buffer.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "mirb/format.h"
#include "mirb/handle.h"
#include "mirb/write.h"

namespace mirb {
namespace {

// Large enough that small variables are gathered into few system calls.
constexpr size_t kStreamBuffer = size_t{64} * 1024;

}  // namespace

size_t WriteData(const void *data, size_t size, size_t count, MIRBFile *file,
                 [[maybe_unused]] int flush) {
  // A plain file has no cipher, so nothing is held back whatever `flush` says.
  std::FILE *stream = file->write_file;
  WriteStream &state = file->write_stream;
  if (!stream || size == 0 || count == 0) return 0;
  // After a failed write the file no longer holds what was recorded; writing on could let a later
  // table point at data that is not there. (A stream can fail inside a call that still reports
  // success, hence its error flag too.)
  if (state.failed || ferror_unlocked(stream)) return 0;
  size_t written;
  if (state.patch_position < 0) {
    // The handle's stream is used by one thread only: no need to take its lock for every field.
    written = fwrite_unlocked(data, size, count, stream);
    state.end += static_cast<int64_t>(written * size);
  } else {
    const ssize_t bytes = pwrite(fileno(stream), data, size * count, state.patch_position);
    written = bytes > 0 ? static_cast<size_t>(bytes) / size : 0;
    state.patch_position += static_cast<int64_t>(written * size);
  }
  if (written < count) state.failed = 1;
  return written;
}

void flush_cipher_bytes(MIRBFile *file) { WriteData(nullptr, 1, 0, file, 1); }

bool write_int64(MIRBFile *file, int64_t value) { return WriteData(&value, 8, 1, file, 1) == 1; }

bool write_byte(MIRBFile *file, int value) {
  const unsigned char byte = static_cast<unsigned char>(value);
  return WriteData(&byte, 1, 1, file, 1) == 1;
}

bool write_text(MIRBFile *file, const char *text, size_t length) {
  return length == 0 || WriteData(text, length, 1, file, 1) == 1;
}

bool write_cd_record(MIRBFile *file, const char *path, size_t length) {
  return write_int64(file, kCdFrame + static_cast<int64_t>(length)) && write_byte(file, CD) &&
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
