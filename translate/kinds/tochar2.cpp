// tochar2.cpp -- fitting a real number into a fixed number of characters.
//
// The value is first tried in plain fixed-point form with as many decimals as the width allows;
// it goes to exponent form when its magnitude is too large or below about 0.1, or
// when the plain text does not fit. Rounding is then looked at in the text itself: trailing zeros
// become leading blanks (one zero stays after the point), and a text ending in 00d or 99d is
// formatted again with one decimal fewer, so that 0.99999 reads 1.0 in seven characters.
#include "translate/kinds/tochar2.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "translate/outfmt.h"

namespace m2t {
namespace {

// Room for any fixed-point text of a mantissa below 10^8 in at most 31 columns.
constexpr size_t kTextSize = 64;

// Columns of the exponent field "E<e>" (the letter and the signed exponent); 5 stands for
// exponents no 32-bit real reaches, and such a field is not written.
int exponent_width(int e) {
  if (e >= 100) return 4;
  if (e >= 10) return 3;
  if (e >= 0) return 2;
  if (e >= -9) return 3;
  if (e >= -99) return 4;
  return 5;
}

// m as printf's "%#<width>.<decimals>f" (the point always shown) into t; the length of the whole
// text, of which at most kTextSize bytes are stored.
size_t fixed_point(char *t, double m, int width, int decimals) {
  char format[32];
  const size_t n = format_to(format, sizeof format - 1, "%%#%d.%df", std::max(width, 1),
                             std::max(decimals, 0));
  format[std::min(n, sizeof format - 1)] = '\0';
  return format_to(t, kTextSize, runtime_format(format), m);
}

// The decimal exponent of a magnitude, as the integer part of its logarithm (toward zero).
int decimal_exponent(double a) { return static_cast<int>(std::trunc(std::log10(a) + 1e-10)); }

// One value being fitted into w characters.
class Fitting {
 public:
  Fitting(int w, double v) : w_(w), v_(v), negative_(v < 0) {
    const int limit = w > 9 ? 7 : negative_ ? 5 : 6;  // largest exponent shown in plain form
    e_ = decimal_exponent(std::fabs(v));
    if (e_ > limit || e_ < 0)
      to_exponent_form(e_ < 0 ? e_ - 1 : e_);
    else
      m_ = v;
  }

  // Fits the value; the text and its length (w unless the value cannot be shown in w).
  size_t run(char *out) {
    while (!fit()) {
    }
    if (n_ > kTextSize) return 0;
    std::memcpy(out, t_, n_);
    size_t n = n_;
    if (exponent_) {
      char *const at = out + n;
      const size_t room = kTextSize - n;
      switch (exponent_width(e_)) {
        case 2: n += format_to(at, room, "E%1d", e_); break;
        case 3: n += format_to(at, room, "E%2d", e_); break;
        case 4: n += format_to(at, room, "E%3d", e_); break;
        default: break;
      }
    }
    return n;
  }

 private:
  void to_exponent_form(int e) {
    exponent_ = true;
    e_ = e;
    m_ = v_ / std::pow(10.0, e_);
  }

  // Sets the field for the current form and exponent; in exponent form the mantissa is first
  // brought below 10 (as it will be rounded).
  void choose_field() {
    for (;;) {
      const int x = exponent_ ? exponent_width(e_) : 0;
      fw_ = w_ - x;
      d_ = std::max(negative_ ? fw_ - 3 : fw_ - 2, 0);
      if (!exponent_ || std::fabs(m_) + 5 * std::pow(10.0, -(d_ + 1)) < 10) break;
      m_ /= 10;
      ++e_;
    }
    m_ *= 1.0000000001;
    if (exponent_) {
      d_ = std::min(d_, w_ - 2);
    } else {
      const int k = std::fabs(m_) >= 1 ? e_ : e_ - 1;  // position of the leading digit
      p_ = negative_ ? w_ - 2 - k : w_ - 1 - k;
      d_ = std::max(std::min({d_, w_ - 2 - k, p_}), 0);
    }
  }

  // One attempt from a chosen form and exponent; false when the form or exponent had to change.
  bool fit() {
    choose_field();
    for (;;) {
      n_ = fixed_point(t_, m_, fw_, d_);
      if (!exponent_ && n_ > static_cast<size_t>(fw_)) {
        // Too long for its field: a minus sign or a rounding carry took a column. One decimal
        // fewer; with none left, exponent form.
        if (d_ > 0) {
          --d_;
          continue;
        }
        const int e = decimal_exponent(std::fabs(v_));
        to_exponent_form(e < 0 ? e - 1 : e);
        return false;
      }
      if (exponent_ && text().find("10.") != std::string_view::npos) {
        to_exponent_form(e_ + 1);
        return false;
      }
      if (n_ > kTextSize) return true;  // cannot happen for w <= 31; reported as not fitting
      if (drop_trailing_zeros()) return true;
      if (d_ > 1 && rounds_off_in_last_digit()) {
        --d_;
        continue;
      }
      if (!exponent_ && d_ == 0 && text().ends_with("00.")) {
        to_exponent_form(p_ < 0 ? p_ - 1 : p_);
        return false;
      }
      return true;
    }
  }

  std::string_view text() const { return {t_, std::min(n_, kTextSize)}; }

  // Trailing zeros become leading blanks, one zero staying after the point; false when there
  // were none to move.
  bool drop_trailing_zeros() {
    size_t z = 0;
    while (z < n_ && t_[n_ - 1 - z] == '0') ++z;
    if (z > 0 && z < n_ && t_[n_ - 1 - z] == '.') --z;
    if (z == 0) return false;
    std::memmove(t_ + z, t_, n_ - z);
    std::memset(t_, ' ', z);
    return true;
  }

  // The text ends in 00 and a digit 0-4, or in 99 and a digit 6-9.
  bool rounds_off_in_last_digit() const {
    if (n_ < 3) return false;
    const char *last = t_ + n_ - 3;
    return (last[0] == '0' && last[1] == '0' && last[2] >= '0' && last[2] <= '4') ||
           (last[0] == '9' && last[1] == '9' && last[2] >= '6' && last[2] <= '9');
  }

  const int w_;
  const double v_;
  const bool negative_;
  bool exponent_ = false;
  int e_ = 0;      // exponent; in plain form, that of the value's magnitude
  double m_ = 0;   // the number formatted: the value, or its mantissa in exponent form
  int fw_ = 0;     // columns of the formatted number
  int d_ = 0;      // decimals
  int p_ = 0;      // plain form: columns left after the digits before the point
  char t_[kTextSize];
  size_t n_ = 0;
};

}  // namespace

FittedNumber tochar2(int width, float value) {
  FittedNumber out;
  const int w = std::clamp(width, FittedNumber::kMinWidth, FittedNumber::kMaxWidth);
  const size_t cols = static_cast<size_t>(w);
  char text[kTextSize + 8];
  size_t n;
  if (value == 0) {
    std::memset(text, ' ', cols - 3);
    std::memcpy(text + cols - 3, "0.0", 3);
    n = cols;
  } else if (!std::isfinite(value)) {
    n = fixed_point(text, value, w, 0);
  } else {
    n = Fitting(w, value).run(text);
  }
  if (n != cols) std::memset(text, '*', n = cols);
  std::memcpy(out.text_, text, n);
  out.text_[n] = '\0';
  out.size_ = n;
  return out;
}

}  // namespace m2t
