// outfile.h -- a result file being written: formatted lines gathered in a large buffer and
// written out in big blocks.
//
// A full buffer is written on a thread of its own (BlockWriter) while formatting goes on in a
// second buffer, so that the system's copying of a large file overlaps its formatting; a file
// that never fills its buffer is written by close(), on the caller's thread.
//
// OutputFile owns its file descriptor and its buffer. print() takes the same formats as
// format_to (outfmt.h) and appends exactly the bytes printf would write. print() expands the
// format where it is called, for the lines written once per entity and state; print_cold() gives
// the same bytes through one routine per list of argument types, for lines written once per file
// (titles, legends, headings), so that they add a call and not code to their translator. Write errors are kept:
// the first one stops all further writing, and close() reports it (false, with the errno value in
// error()). A file still open when its object is destroyed is closed then, and a failure at that
// point is reported on standard error, since no caller is left to see it.
//
// From open() until it is closed, the file counts as incomplete: an interrupted run removes it
// (interrupt.h). open(), and every block that goes to the file, first end the run when it has been
// interrupted.
#ifndef M2T_TRANSLATE_OUTFILE_H
#define M2T_TRANSLATE_OUTFILE_H

#include <cerrno>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "translate/block_writer.h"
#include "translate/interrupt.h"
#include "translate/outfmt.h"

namespace m2t {

class OutputFile {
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

  template <class... Args>
  [[gnu::always_inline]] void print(FormatString<std::decay_t<Args>...> format,
                                    const Args &...args) {
    if (!is_open()) {
      fail(EBADF);
      return;
    }
    BufferSink sink(*this);
    fmt_detail::format_args(sink, format, std::index_sequence_for<Args...>{}, args...);
  }

  // The type an argument of print_cold is passed on as: decayed, and every C string as const char*,
  // so that one routine serves all the string literals of a list of argument types. Args is
  // given by print_cold, never deduced again.
  template <class T>
  using ColdArg =
      std::conditional_t<std::is_same_v<std::decay_t<T>, char *>, const char *, std::decay_t<T>>;

  template <class... Args>
  void print_cold(FormatString<ColdArg<Args>...> format, const Args &...args) {
    print_out_of_line<ColdArg<Args>...>(format, args...);
  }
  void write(const char *data, size_t n);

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
  // Formats straight into the free part of the buffer; when it is full, the buffer is written out
  // and formatting goes on from its start.
  class BufferSink final : public fmt_detail::Sink {
   public:
    explicit BufferSink(OutputFile &file)
        : Sink(file.buffer_.get() + file.used_, file.buffer_.get() + kBufferSize), file_(file) {}
    ~BufferSink() override { file_.used_ = static_cast<size_t>(cur() - file_.buffer_.get()); }

   private:
    bool make_room() override;

    OutputFile &file_;
  };

  template <class... Args>
  [[gnu::noinline]] void print_out_of_line(
      const std::type_identity_t<FormatString<Args...>> &format,
      const std::type_identity_t<Args> &...args) {
    print(format, args...);
  }

  void hand_over();
  void flush();
  void write_through(const char *data, size_t n);
  void fail(int error);
  void close_or_report();

  int fd_ = -1;
  int error_ = 0;
  std::string path_;
  std::unique_ptr<char[]> buffer_;  // the lines being formatted
  std::unique_ptr<char[]> spare_;   // the block being written, once a buffer has filled
  size_t used_ = 0;
  IncompleteFile incomplete_;            // from open() until close()
  std::unique_ptr<BlockWriter> writer_;  // declared last: it is stopped before the buffers go
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_OUTFILE_H
