// format_mismatch.cpp -- calls whose format does not match their arguments, one per value of
// FORMAT_CASE. Each must fail to compile, with the engine's error naming the fault; FORMAT_CASE 0
// is a matching call, built with the rest to show that the file itself compiles.
#include <cstdint>
#include <string>

#include "translate/outfile.h"

void write_line(m2t::OutputFile &out, int32_t id, float value, int64_t big, const std::string &text) {
#if FORMAT_CASE == 0
  out.print("%8d%14.5E%10ld %s\n", id, value, big, text);
  out.print_cold("%8d%14.5E%3s\n", id, value, "");
#elif FORMAT_CASE == 1  // a real given to an integer conversion
  out.print("%8d\n", value);
#elif FORMAT_CASE == 2  // an argument too many
  out.print("%8d\n", id, id);
#elif FORMAT_CASE == 3  // an argument too few
  out.print("%8d%8d\n", id);
#elif FORMAT_CASE == 4  // a 64-bit integer without the l it needs
  out.print("%10d\n", big);
#elif FORMAT_CASE == 5  // a text given to a real conversion
  out.print("%14.5E\n", text);
#elif FORMAT_CASE == 6  // the out-of-line path checks as well
  out.print_cold("%8d\n", value);
#elif FORMAT_CASE == 7  // a conversion the engine does not take
  out.print("%8x\n", id);
#endif
}
