// lines.h -- Lines: what a translator's print step writes a state's lines to.
//
// Today the output file itself; the lines of a state may later go to a block that a worker
// fills and the file takes in order, so print steps name Lines and not OutputFile.
#ifndef M2T_TRANSLATE_LINES_H
#define M2T_TRANSLATE_LINES_H

#include "translate/outfile.h"

namespace m2t {

using Lines = OutputFile;

}  // namespace m2t

#endif  // M2T_TRANSLATE_LINES_H
