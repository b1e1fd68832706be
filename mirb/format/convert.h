// convert.h -- conversion of stored element arrays into native arrays of another type.
//
// A conversion routine turns `count` consecutive elements of the stored type, in the byte order
// of the file that holds them, into `count` elements of the wanted type in the machine's order.
// Source and destination never overlap. Out-of-range values saturate; real <-> integer is refused.
// The same routines read the framing fields of files with other widths or byte order.
#ifndef MIRB_CONVERT_H
#define MIRB_CONVERT_H

#include <cstdint>

namespace mirb {

using ConvFn = void (*)(const void *src, void *dst, int64_t count);

// 1 when the machine stores the least significant byte first, else 0 (header byte 5 encoding).
int machine_byte_order();

// The routine that converts elements of kind/size `stored_*` (kind 'I', 'U', 'R' or 'L', the first
// letter of the base type's name; size 1, 2, 4 or 8, or for integer framing fields any declared
// width from 1 to 8) stored in byte order `stored_order` (header byte 5: 1 = least significant
// byte first) into the wanted kind/size (1, 2, 4 or 8) in native order.
// nullptr with *error = 0: copy the bytes as they are. nullptr with *error = 1: refused, either
// because exactly one side is a real (the refusal message is printed on standard output) or,
// silently, because an integer size lies outside the ranges above.
ConvFn GetConversionFunction(int stored_order, char stored_kind, int stored_size,
                             char wanted_kind, int wanted_size, int *error);

}  // namespace mirb

#endif
