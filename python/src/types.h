// types.h -- the library's stored types against NumPy's: I*1..I*8 are int8..int64, U*1..U*8
// uint8..uint64, R*4 and R*8 float32 and float64.
#ifndef M2T_PYTHON_TYPES_H
#define M2T_PYTHON_TYPES_H

#include <string>

#include <pybind11/numpy.h>

// The type id (1 to 10) of a NumPy dtype or anything numpy.dtype accepts; TypeError otherwise.
int type_id_of(const pybind11::handle &dtype);

// The NumPy dtype of a type id 1 to 10.
pybind11::dtype dtype_of(int type_id);

// "I*4", "R*8", "LINK", and "dir" for a directory (0).
std::string type_name(int type_id);

// Raises mirb.Error (error 4, as the library's read would) when one type is a real and the other
// an integer; the library would also print its refusal on standard output.
void require_convertible(int stored, int wanted, const std::string &path);

#endif  // M2T_PYTHON_TYPES_H
