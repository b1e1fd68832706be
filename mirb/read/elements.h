// elements.h -- reading a variable's elements from its member file: through the handle's read
// buffer, converted to the type asked for and, in an encrypted file, deciphered on the way.
//
// Takes the parts of a handle it reads through (the read buffer, the family whose read member
// holds the elements, the cipher) and, in a handle that writes, the writer, whose buffered bytes
// must be in the file before they can be read back.
#ifndef MIRB_READ_ELEMENTS_H
#define MIRB_READ_ELEMENTS_H

#include <cstdint>

#include "mirb/cipher/cipher.h"
#include "mirb/format/convert.h"
#include "mirb/index/tree.h"
#include "mirb/members/family.h"
#include "mirb/members/read_buffer.h"

namespace mirb {

struct MIRBWriter;

// What a read delivers: elements of `size` bytes, converted from the stored ones by `conv`
// (null: copied as they are stored).
struct Wanted {
  int size;
  ConvFn conv;
};

// Elements offset .. offset+n-1 of `node` (n > 0, within its length) into `out`. Their member must
// be the family's read member, with its stream open. `writer` is the writer of a handle that
// writes (nothing held from an earlier read is trusted then, and the bytes it still buffers go to
// the file first), null in a read-only handle. The number of whole elements read.
int64_t read_elements(ReadBuffer &buffer, const MIRBFamily &family, Cipher *cipher,
                      MIRBWriter *writer, const MIRBTable *node, int64_t offset, int64_t n,
                      Wanted wanted, void *out);

// The same read from a plain file whose read buffer holds all n elements already: delivered into
// `out`, true. False, with nothing delivered, when it does not hold them (or the conversion's
// output goes around the cache): read_elements reads them then.
bool read_held(const ReadBuffer &buffer, const MIRBFamily &family, const MIRBTable *node,
               int64_t offset, int64_t n, Wanted wanted, void *out);

}  // namespace mirb

#endif
