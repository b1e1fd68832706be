// outfile.h -- a result file being written: formatted lines gathered in a large buffer and
// written out in big blocks.
//
// A full buffer is written on a thread of its own (BlockWriter) while formatting goes on in a
// second buffer, so that the system's copying of a large file overlaps its formatting; a file
// that never fills its buffer is written by close(), on the caller's thread. Blocks of lines
// formatted elsewhere (LineBlock, by the threads of ordered_print.h) go to the same thread
// without a copy: append_block().
//
// OutputFile owns its file descriptor and its buffer; its lines are printed as into any Lines
// (lines.h). Write errors are kept:
// the first one stops all further writing, and close() reports it (false, with the errno value in
// error()). Printing to a file that is not open counts as an error (EBADF). A file still open when
// its object is destroyed is closed then, and a failure at that point is reported on standard
// error, since no caller is left to see it.
//
// From open() until it is closed, the file counts as incomplete: an interrupted run removes it
// (interrupt.h). open(), and every block that goes to the file, first end the run when it has been
// interrupted.
#ifndef M2T_TRANSLATE_OUTFILE_H
#define M2T_TRANSLATE_OUTFILE_H

#include <cstddef>
#include <memory>
#include <string>

#include "translate/block_writer.h"
#include "translate/interrupt.h"
#include "translate/lines.h"

namespace m2t {

class OutputFile final : public Lines {
 public:
  static constexpr size_t kBufferSize = size_t{1} << 20;

  OutputFile() = default;
  OutputFile(const OutputFile &) = delete;
  OutputFile &operator=(const OutputFile &) = delete;
  OutputFile(OutputFile &&other) noexcept;
  OutputFile &operator=(OutputFile &&other) noexcept;
  ~OutputFile();

  // Creates or truncates the file at path for writing (as fopen with "w"); a file already open
  // here is closed first. Returns false, with the errno value in error(), when it cannot be opened
  // (or when its path cannot be registered as incomplete: see IncompleteFile).
  bool open(const char *path);
  bool is_open() const { return fd_ >= 0; }

  // Writes n bytes of data, a block of lines formatted elsewhere, after everything printed so
  // far, from the writing thread and without copying them: data must stay untouched until the
  // next append_block(), settle() or close() has returned. Ends the run when it has been
  // interrupted.
  void append_block(const char *data, size_t n);
  // Waits until every block handed over has reached the file (or failed).
  void settle();

  // Writes out what is buffered and closes the file. Returns true when every byte since open()
  // reached the file and the close succeeded; otherwise false, with the errno value in error().
  // Writing to a file that is not open counts as an error (EBADF).
  bool close();
  // The errno value of the first failure since open(), or 0; that of a block still being written
  // shows once close() has waited for it.
  int error() const { return error_; }
  // The name the file was opened under.
  const std::string &path() const { return path_; }

 private:
  bool next_window() override;
  void write_past_window(const char *data, size_t n) override;
  void take_window_of(OutputFile &other);
  size_t used() const { return static_cast<size_t>(cur_ - buffer_.get()); }

  void hand_over();
  void start_writing(const char *data, size_t n);
  void flush();
  void write_through(const char *data, size_t n);
  void fail(int error);
  void close_or_report();

  int fd_ = -1;
  int error_ = 0;
  std::string path_;
  std::unique_ptr<char[]> buffer_;  // the lines being formatted: the window, while open
  std::unique_ptr<char[]> spare_;   // the block being written, once a buffer has filled
  IncompleteFile incomplete_;            // from open() until close()
  std::unique_ptr<BlockWriter> writer_;  // declared last: it is stopped before the buffers go
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_OUTFILE_H
