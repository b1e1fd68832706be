// element_records.h -- what the element kinds of the element-result files (elout, eloutdet)
// keep: the kind's texts from its metadata (state names, coordinate-system label, the file's
// output flags), and per state the path of the state and the arrays its variables are read
// into.
#ifndef M2T_TRANSLATE_FAMILIES_ELEMENT_RECORDS_H
#define M2T_TRANSLATE_FAMILIES_ELEMENT_RECORDS_H

#include <array>
#include <cstdint>
#include <string>

#include "translate/outfile.h"
#include "translate/read_values.h"
#include "translate/state_walk.h"

namespace m2t {

// The names of the material states an element can be in, numbered from 1 by the state codes of
// the element data. Filled from the comma-separated "states" of a metadata directory: at most
// 256 characters of it are taken, 20 names of at most 31 characters each (longer names are cut,
// further names dropped).
class state_names {
 public:
  static constexpr int kSlots = 20;
  static constexpr int kNameLength = 31;
  static constexpr int64_t kListLength = 256;

  // Reads "states" of the current directory; an empty or absent list leaves every slot empty.
  void read(int handle);
  // The name of state code k (slot k-1); an empty text for a code that names no slot.
  const char *operator()(int32_t code) const {
    return code >= 1 && code <= kSlots ? slots_[code - 1] : "";
  }
  // The name of a state code stored as a real: truncated toward zero.
  const char *of_real(float code) const {
    return code > -1.0f && code < kSlots + 1.0f ? (*this)(static_cast<int32_t>(code)) : "";
  }

 private:
  char slots_[kSlots][kNameLength + 1] = {};
};

// The shell kinds' coordinate-system label: "system" of the current directory read as six
// characters (fewer when it is shorter, up to a NUL byte), with trailing blanks cut back to the
// second character (the first always stays). An absent variable gives an empty label.
std::string system_label(int handle);

// Which row groups the eloutdet element kinds print: a group is printed when its flag is 1. One
// set serves every element kind of the file; each kind's metadata replaces the values it holds.
struct OutputFlags {
  int32_t intsts = 0;  // stress rows at integration points
  int32_t nodsts = 0;  // stress rows at nodes
  int32_t intstn = 0;  // strain rows at integration points
  int32_t nodstn = 0;  // strain rows at nodes
  // Reads the flags the current directory holds; a flag it lacks keeps its value.
  void read(int handle);
};

// The texts a kind's lines use, read from its metadata once.
struct ElementTexts {
  state_names names;
  std::string system = "()";  // the system_label in parentheses, as the shell headers print it
  const OutputFlags *flags = nullptr;  // eloutdet: the file's output flags

  // Reads the state names (and, with_system, the system label) of the current directory.
  void read(int handle, bool with_system = false);
};

// The record a kind works with from state to state: the path of the state being read. Each
// kind's record adds its arrays, which grow when a state needs more, and what its read found.
struct kind_buffers {
  virtual ~kind_buffers() = default;
  StatePath path;

  // Enters state number `state` below kind_dir; false when that state directory is absent.
  bool enter_state(int handle, const char *kind_dir, int state);
};

// The time and cycle number every element state starts with.
struct StateTime {
  float time = 0;
  int32_t cycle = 0;
  // Reads "time" and "cycle" of the current directory; false when either is missing.
  bool read(int handle);
};

// The names of a tensor's six components xx, yy, zz, xy, yz, zx.
using ComponentNames = std::array<const char *, 6>;
inline constexpr ComponentNames kSigNames = {"sig_xx", "sig_yy", "sig_zz",
                                             "sig_xy", "sig_yz", "sig_zx"};
inline constexpr ComponentNames kEpsNames = {"eps_xx", "eps_yy", "eps_zz",
                                             "eps_xy", "eps_yz", "eps_zx"};
inline constexpr ComponentNames kLowerEpsNames = {"lower_eps_xx", "lower_eps_yy", "lower_eps_zz",
                                                  "lower_eps_xy", "lower_eps_yz", "lower_eps_zx"};
inline constexpr ComponentNames kUpperEpsNames = {"upper_eps_xx", "upper_eps_yy", "upper_eps_zz",
                                                  "upper_eps_xy", "upper_eps_yz", "upper_eps_zx"};

// The six component arrays of a tensor given per element or per point.
struct Components {
  std::array<ArrayBuffer<float>, 6> v;
  // Reads count values of each component; false when one is missing or short.
  bool read(int handle, const ComponentNames &names, int64_t count);
};

// The number of element data carry, as a count: a negative number counts as none.
inline int64_t count_of(int32_t n) { return n > 0 ? n : 0; }

}  // namespace m2t

#endif  // M2T_TRANSLATE_FAMILIES_ELEMENT_RECORDS_H
