// write.h -- the writer's entry points used by the rest of the library.
#ifndef MIRB_WRITE_H
#define MIRB_WRITE_H

namespace mirb {

struct MIRBFile;
struct MIRBTable;

// Opens the record's single member in a writing mode (1 to 4); the slot and member are set up.
// 1, or -1 with the error number set.
int open_for_writing(MIRBFile *file, int mode, const unsigned char *salt);
// Before a read or a link lookup: writes out pending cipher bytes and closes out an open
// variable. 0, or -1.
int finish_pending_writes(MIRBFile *file);
// Before closing: as finish_pending_writes, then the pending symbol table. 0, or -1.
int finish_writing(MIRBFile *file);
// Frees variables already on disk and directories left empty below `node` (not the root, not the
// current directory).
void PruneSymbols(MIRBFile *file, MIRBTable *node);

}  // namespace mirb

#endif
