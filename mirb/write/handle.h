// handle.h -- handle records and the handle table.
//
// A handle is the index of a slot in `da_store`. Its record is a composition of one part per
// layer: the index (the merged directory tree of all member files, the type registry, the open
// listings), the family of member files and their streams, the read buffer, the writer's state,
// and the cipher of an encrypted handle. The record is defined in the writing layer, the lowest
// one that works on every part; the layers below it take their part alone.
#ifndef MIRB_HANDLE_H
#define MIRB_HANDLE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mirb/cipher/cipher.h"
#include "mirb/format/member.h"
#include "mirb/index/index.h"
#include "mirb/members/family.h"
#include "mirb/members/read_buffer.h"
#include "mirb/mirb.h"
#include "mirb/write/writer_state.h"

namespace mirb {

// The handle record: one part per layer. Each layer's functions take the part they need.
struct MIRBFile final : LinkResolver {
  MIRBIndex index;             // the tree, the types, the listings
  MIRBFamily family;           // the member files and their streams
  ReadBuffer read_buffer;      // bytes of the read member kept between reads
  MIRBWriter writer;           // the write file and what the writer keeps about it
  std::unique_ptr<Cipher> cipher;  // the key schedule and register of an encrypted handle
  int free = 1;
  int mode = 0;

  // The writer of a handle that writes, whose pending bytes a read must see; null when read-only.
  MIRBWriter *active_writer() { return mode != READONLY ? &writer : nullptr; }

  // Links met by lookups of this handle are resolved by reading their targets from its files
  // (MIRBresolve_link, in the reading layer: read/links.h).
  MIRBTable *resolve(MIRBTable *link) override;
};

// Clears a record: a fresh root as the current directory, no types yet, the slot in use.
void InitMIRBFile(MIRBFile *file);

// The handle table.
extern std::vector<std::unique_ptr<MIRBFile>> da_store;

// The record of a handle in use, or null (then error 2 and, with the report level above 0,
// "<entry>: invalid handle %d").
MIRBFile *handle_record(int handle, const char *entry);

// Loads the index of every member named in the record (load_index, with the record resolving
// links). 1, or -1.
int read_initialize(MIRBFile *file, int keep);

// The slot an open goes into: for `slot` < 0 the lowest free one, else `slot` itself, which must
// be below MIRB_SLOT_LIMIT (else error 2) and free (a slot beyond the table grows it to slot + 10
// slots). -1 when the slot is in use (error 8) or memory ran out (error 1).
int choose_slot(int slot);

// A read-only handle with an empty tree and the basic types, into which members are then read
// one by one through visitors of their own (inspection, salvage); encrypted under a non-empty
// pass phrase. The handle, or -1.
int open_empty_handle(const char *pass_phrase);

// Opens one file in `mode` into `slot` (see choose_slot), encrypted under a non-empty pass phrase;
// a new encrypted file begins with `salt` when given. The handle, or -1.
int mirb_open2(const char *name, int mode, int slot, const char *pass_phrase,
               const unsigned char *salt);

}  // namespace mirb

#endif
