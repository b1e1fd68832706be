// types.cpp -- type ids, NumPy dtypes and type names.
#include "python/src/types.h"

#include "mirb/mirb.h"
#include "python/src/errors.h"

namespace py = pybind11;

namespace {

// Type ids 1 to 10 in order: (NumPy kind, item size).
struct TypeRow {
  char kind;
  int size;
  const char *name;
};
// The position is the type id less one, so the order is fixed: id 6 is kTypes[5], U*2.
constexpr TypeRow kTypes[] = {
    {'i', 1, "I*1"}, {'i', 2, "I*2"}, {'i', 4, "I*4"}, {'i', 8, "I*8"}, {'u', 1, "U*1"},
    {'u', 2, "U*2"}, {'u', 4, "U*4"}, {'u', 8, "U*8"}, {'f', 4, "R*4"}, {'f', 8, "R*8"},
};
// Lies outside kTypes, so type_name must test for it before indexing.
constexpr int kLink = 11;

}  // namespace

int type_id_of(const py::handle &dtype) {
  const py::dtype d = py::dtype::from_args(py::reinterpret_borrow<py::object>(dtype));
  // NumPy reports '=' for native order and '|' where order has no meaning, as for int8. On a
  // little-endian machine "<i4" gives '=', so an explicit sign is left only for swapped data.
  const char byteorder = d.attr("byteorder").cast<std::string>()[0];
  if (byteorder == '<' || byteorder == '>')  // not native: the library reads native values
    throw py::type_error("dtype " + std::string(py::str(py::handle(d))) + " is not in the machine's byte order");
  // Matching kind and size rather than NumPy's type number lets C long and long long both find I*8
  // where each has 8 bytes.
  for (int id = 1; id <= 10; ++id)
    if (kTypes[id - 1].kind == d.kind() && kTypes[id - 1].size == static_cast<int>(d.itemsize()))
      return id;
  throw py::type_error("dtype " + std::string(py::str(py::handle(d))) +
                       " has no MIRB type (int8..int64, uint8..uint64, float32, float64)");
}

py::dtype dtype_of(int type_id) {
  // The id is not checked: 0 or a link would index outside the table.
  const TypeRow &row = kTypes[type_id - 1];
  return py::dtype(std::string(1, row.kind) + std::to_string(row.size));
}

std::string type_name(int type_id) {
  if (type_id == 0) return "dir";
  if (type_id == kLink) return "LINK";
  return kTypes[type_id - 1].name;
}

void require_convertible(int stored, int wanted, const std::string &path) {
  const int real = 18;  // mirb_util_id2kind's name for the real kind
  // Raises only when exactly one side is real: R*8 to R*4 passes, I*4 to R*4 does not.
  if ((mirb_util_id2kind(stored) == real) != (mirb_util_id2kind(wanted) == real))
    raise_library_error("cannot read " + path + " (" + type_name(stored) + ") as " +
                            type_name(wanted) + ", a conversion between real and integer types",
                        4);
}
