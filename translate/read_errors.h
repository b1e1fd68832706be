// read_errors.h -- reads that the database's files could not deliver.
//
// A variable that is absent, or shorter than a translator asks, is part of the data: the
// translator's rules for it apply and nothing is said. A read that fails although the variable
// holds the elements asked for (the member file cannot be opened or read, or ends before what its
// index gives) is a fault of the file: the translator still treats the variable as missing, and
// the fault is reported on standard error, naming the kind, the variable, the member file and the
// reason:
//
//   m2t: glstat: error reading /glstat/d000002/time in ./run%001: Input/output error
//
// The first few faults of a kind are reported one by one, the rest counted when the kind ends.
// Every fault makes m2t end with status 1 (output_failures), after the remaining kinds.
#ifndef M2T_TRANSLATE_READ_ERRORS_H
#define M2T_TRANSLATE_READ_ERRORS_H

#include "mirb/read/read_fault.h"

namespace m2t {

// Reports a read fault (see above).
void report_read_fault(const mirb::ReadFault &fault);

// The kind being converted ends: the faults not reported one by one are counted on standard
// error.
void read_faults_kind_ends();

// Number of read faults since the program started.
int read_fault_count();

}  // namespace m2t

#endif  // M2T_TRANSLATE_READ_ERRORS_H
