// tochar2.h -- a real number fitted into a fixed number of characters, for columns too narrow for
// an E conversion: plain fixed-point text where it fits ("   12.5", "123456."), otherwise a short
// mantissa with an exponent ("1.235E6", " 1.0E-3"), trailing zeros turned into leading blanks.
#ifndef M2T_TRANSLATE_KINDS_TOCHAR2_H
#define M2T_TRANSLATE_KINDS_TOCHAR2_H

#include <cstddef>
#include <string_view>

namespace m2t {

// The text tochar2 gives: a value of its own, so that several may stand in one line.
class FittedNumber {
 public:
  static constexpr int kMinWidth = 3;
  static constexpr int kMaxWidth = 31;

  const char *c_str() const { return text_; }
  std::string_view view() const { return {text_, size_}; }

 private:
  friend FittedNumber tochar2(int width, float value);
  char text_[kMaxWidth + 1] = {};
  size_t size_ = 0;
};

// value in exactly `width` characters (width is held to 3 .. 31). Zero is "0.0" right-aligned.
// A non-finite value is printf's fixed-point spelling right-aligned ("    inf", "   -nan").
// A value that cannot be shown in so few characters (a tiny or huge value below width 7) gives
// `width` asterisks.
FittedNumber tochar2(int width, float value);

}  // namespace m2t

#endif  // M2T_TRANSLATE_KINDS_TOCHAR2_H
