// lines.h -- where formatted lines go: the face that a result file (OutputFile, outfile.h) and a
// block of lines formatted apart (LineBlock, line_block.h) share.
//
// A translator's lines are printed into a Lines, whichever it is: print() takes the same formats
// as format_to (outfmt.h) and appends exactly the bytes printf would write; print() expands the
// format where it is called, for the lines written once per entity and state; print_cold() gives
// the same bytes through one routine per list of argument types, for lines written once per file
// (titles, legends, headings), so that they add a call and not code to their translator; write()
// appends bytes as they are.
//
// Every byte goes into a window of memory that the Lines owns; only when the window is full does
// the Lines itself step in (next_window), to write it out or to grow it. A Lines without a window
// (a file that is not open) is asked for one by its first byte.
#ifndef M2T_TRANSLATE_LINES_H
#define M2T_TRANSLATE_LINES_H

#include <cstddef>
#include <cstring>
#include <type_traits>
#include <utility>

#include "translate/outfmt.h"

namespace m2t {

class Lines {
 public:
  Lines(const Lines &) = delete;
  Lines &operator=(const Lines &) = delete;

  template <class... Args>
  [[gnu::always_inline]] void print(FormatString<std::decay_t<Args>...> format,
                                    const Args &...args) {
    WindowSink sink(*this);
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

  void write(const char *data, size_t n) {
    if (n <= static_cast<size_t>(end_ - cur_)) {
      if (n != 0) std::memcpy(cur_, data, n);  // data may be null when n is 0
      cur_ += n;
      return;
    }
    write_past_window(data, n);
  }

 protected:
  Lines() = default;
  ~Lines() = default;

  // The window is full (cur_ == end_): gives it fresh room, cur_ < end_, and returns true; false
  // when there is none (the bytes that do not fit are then lost, and the Lines says why).
  virtual bool next_window() = 0;
  // write() of n bytes that do not fit the room left in the window.
  virtual void write_past_window(const char *data, size_t n) = 0;

  char *cur_ = nullptr;  // where the next byte goes
  char *end_ = nullptr;  // the end of the window

 private:
  // Formats straight into the window; asks the Lines for more room when it is full.
  class WindowSink final : public fmt_detail::Sink {
   public:
    explicit WindowSink(Lines &lines) : Sink(lines.cur_, lines.end_), lines_(lines) {}
    ~WindowSink() override { lines_.cur_ = cur(); }

   private:
    bool make_room() override {
      lines_.cur_ = cur();
      if (!lines_.next_window()) return false;
      set_window(lines_.cur_, lines_.end_);
      return true;
    }

    Lines &lines_;
  };

  template <class... Args>
  [[gnu::noinline]] void print_out_of_line(
      const std::type_identity_t<FormatString<Args...>> &format,
      const std::type_identity_t<Args> &...args) {
    print(format, args...);
  }
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_LINES_H
