// recorded_lines.h -- a state whose lines and reads interleave, written once and run twice: the
// read step records every value it reads, the print step replays the record and prints.
//
// The state's sequence is a template over its pass:
//
//   template <class Pass>
//   bool energies(Pass &p) {
//     int32_t cycle;
//     if (!p.value("cycle", cycle)) return false;  // read, or taken from the record
//     p.print("\n\n dt of cycle%8d\n", cycle);  // printed by the print pass only
//     return p.real(Need::mandatory, "time", " time...%14.5E\n");
//   }
//
// ReadPass reads from the state directory into a Record and prints nothing; PrintPass takes the
// values from the Record in the same order and prints. Both passes take the same branches, so
// the print pass stops where the read pass did and the bytes are those of reading and printing
// in turn.
#ifndef M2T_TRANSLATE_RECORDED_LINES_H
#define M2T_TRANSLATE_RECORDED_LINES_H

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "translate/lines.h"
#include "translate/read_values.h"
#include "translate/value_lines.h"

namespace m2t {

// What a read pass found: whether each read succeeded, and the values read, in order. Reused
// from state to state (cleared, its storage kept).
struct Record {
  std::vector<char> read;
  std::vector<float> reals;
  std::vector<int32_t> integers;

  void clear() {
    read.clear();
    reals.clear();
    integers.clear();
  }
};

namespace recorded_detail {
template <class T, class R>
auto &values_of(R &record) {
  if constexpr (std::is_same_v<T, float>)
    return record.reals;
  else
    return record.integers;
}
}  // namespace recorded_detail

// Both passes: values(name, count) gives the count values of a variable (null when it is absent
// or short), valid until the next read; value and the value lines are built on it.
template <class Pass>
class PassLines {
 public:
  template <class T>
  bool value(const char *name, T &value) {
    const T *v = self().template values<T>(name, 1);
    if (v) value = *v;
    return v != nullptr;
  }
  template <class T>
  bool line(Need need, const char *name, FormatString<T> text) {
    T v;
    if (!value(name, v)) return need == Need::optional;
    self().print(text, v);
    return true;
  }
  bool real(Need need, const char *name, FormatString<float> text) { return line(need, name, text); }
  bool integer(Need need, const char *name, FormatString<int32_t> text) {
    return line(need, name, text);
  }

 private:
  Pass &self() { return static_cast<Pass &>(*this); }
};

class ReadPass : public PassLines<ReadPass> {
 public:
  ReadPass(int handle, Record &record) : handle_(handle), record_(record) { record_.clear(); }

  template <class T>
  const T *values(const char *name, int64_t count) {
    std::vector<T> &to = recorded_detail::values_of<T>(record_);
    const size_t old = to.size();
    // A count that a damaged table claims grows nothing beyond the data: before the record grows
    // for it, the last element is read. With room already (the record keeps its storage from
    // state to state) the read itself tells, and only the index's count is asked first, as holds
    // asks it.
    bool ok = count >= 0;
    if (ok && count > 1)
      ok = old + static_cast<size_t>(count) <= to.capacity() ? indexed_length(handle_, name) >= count
                                                             : holds<T>(handle_, name, count);
    if (ok) {
      to.resize(old + static_cast<size_t>(count));
      ok = read_values(handle_, name, to.data() + old, count);
      if (!ok) to.resize(old);
    }
    record_.read.push_back(ok);
    return ok ? to.data() + old : nullptr;
  }
  // Nothing is printed while reading.
  template <class... Args>
  void print(FormatString<std::decay_t<Args>...>, const Args &...) {}

 private:
  int handle_;
  Record &record_;
};

class PrintPass : public PassLines<PrintPass> {
 public:
  PrintPass(Lines &out, const Record &record) : out_(out), record_(record) {}

  template <class T>
  const T *values(const char *, int64_t count) {
    if (!record_.read[next_read_++]) return nullptr;
    size_t &next = std::is_same_v<T, float> ? next_real_ : next_integer_;
    const T *v = recorded_detail::values_of<T>(record_).data() + next;
    next += static_cast<size_t>(count);
    return v;
  }
  template <class... Args>
  [[gnu::always_inline]] void print(FormatString<std::decay_t<Args>...> format,
                                    const Args &...args) {
    out_.print(format, args...);
  }

 private:
  Lines &out_;
  const Record &record_;
  size_t next_read_ = 0;
  size_t next_real_ = 0;
  size_t next_integer_ = 0;
};

}  // namespace m2t

#endif  // M2T_TRANSLATE_RECORDED_LINES_H
