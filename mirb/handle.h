// handle.h -- handle records, member records and the handle table.
//
// A handle is the index of a slot in `da_store`. Its record holds the merged directory tree of all
// member files of the database, the type registry, the open streams, and the writing and cipher
// state. Member records describe one file of the family each: its name, header widths and byte
// order, and where its next symbol table gets linked.
#ifndef MIRB_HANDLE_H
#define MIRB_HANDLE_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "mirb/cipher.h"
#include "mirb/mirb.h"
#include "mirb/convert.h"
#include "mirb/tree.h"
#include "mirb/types.h"

namespace mirb {

struct MIRBMember {
  std::string directory;  // "." when the name had no '/'
  std::string file_name;  // the name within the directory
  int64_t pointer_position = 0;  // the `next` field where the next table gets linked
  int byte6 = 0;
  int byte_order = 1;     // header byte 5: 1 = least significant byte first
  int length_width = 8, offset_width = 8, command_width = 1, type_width = 1;
  int at_end = 0;
  // From the file's length, offset, command and type-id fields to native int64/int64/int8/int8
  // (null: the bytes are copied as they are).
  ConvFn length_conv = nullptr, offset_conv = nullptr, command_conv = nullptr, type_conv = nullptr;
  // Read-only handles: the member's own read stream, kept open once opened so that reads that
  // alternate between members do not reopen files (closed with the handle).
  std::FILE *read_stream = nullptr;
};

// The file `name` of `directory`: directory + "/" + name ("/" + name in the root directory).
std::string path_in(const std::string &directory, const std::string &name);
// The full name of a member: path_in(directory, file name).
std::string fullfilename(const MIRBMember &member);

constexpr int64_t kDefaultMaxSize = 3221225472LL;  // 3 GiB

// What the writer keeps about the write file besides the stream itself: the bytes appended but
// not yet in the file (kept until the file takes them) and where they go.
struct WriteStream {
  std::unique_ptr<unsigned char[]> buffer;  // the bytes not yet written
  int64_t start = 0;               // their position in the file; start + fill is the file's end
  size_t fill = 0;                 // how many the buffer holds
  int64_t patch_position = -1;     // where a field is rewritten in place; -1 when appending
  int failed = 0;                  // a write of the current record failed: nothing more of it
};

// Bytes of the read member kept between reads: element reads are served from here and the file
// is read (with pread, which leaves the stream's position alone) only for bytes not held. A
// read-only handle keeps the bytes across reads; a handle that writes drops them at every read,
// since its files change under it.
struct ReadBuffer {
  static constexpr size_t kSize = 64 * 1024;
  std::unique_ptr<unsigned char[]> bytes;  // kSize bytes of the file, from `start`
  std::unique_ptr<unsigned char[]> plain;  // kSize bytes of deciphered or converted work space
  const MIRBMember *member = nullptr;      // whose bytes `bytes` holds; null: none
  int64_t start = 0;
  size_t size = 0;
};

struct MIRBFile {
  MIRBTable *root = nullptr;
  // Tree operations.
  MIRBTable *(*CreateDir)(MIRBFile *, const char *) = nullptr;
  MIRBTable *(*ChangeDir)(MIRBFile *, const char *, int) = nullptr;
  MIRBTable *(*CreateVar)(MIRBFile *, MIRBType *, const char *) = nullptr;
  MIRBTable *(*CreateVar2)(MIRBFile *, const char *, const char *) = nullptr;
  MIRBTable *(*FindVar)(MIRBFile *, const char *, int, int) = nullptr;
  void (*TableFree)(MIRBFile *, MIRBTable *) = nullptr;
  char *(*GetPath)(MIRBFile *, MIRBTable *) = nullptr;
  void (*PrintTable)(MIRBFile *, MIRBTable *) = nullptr;
  char *(*GetCWD)(MIRBFile *) = nullptr;
  MIRBTable *cwd = nullptr;
  // Type registry and its operations.
  MIRBType *type_name_root = nullptr;
  MIRBType *type_id_root = nullptr;
  int type_count = 0;
  MIRBType *(*CreateType)(MIRBFile *, const char *) = nullptr;
  MIRBType *(*FindType)(MIRBFile *, const char *) = nullptr;
  MIRBType *(*FindTypeByID)(MIRBFile *, int) = nullptr;
  void (*FreeTypes)(MIRBFile *) = nullptr;

  MIRBTable *var_written = nullptr;  // last variable written with a name
  std::FILE *write_file = nullptr;
  WriteStream write_stream;  // the writer's own state of the write file
  std::FILE *read_file = nullptr;    // may be the write file
  ReadBuffer read_buffer;
  int open_read_streams = 0;         // member read streams open (read-only handles)
  std::vector<std::unique_ptr<MIRBMember>> members;
  std::vector<MIRBDir *> listings;  // open listings of the tree (listing.h)
  // Members dropped while loading whose earlier tables left variables in the tree: kept alive
  // so that those variables stay readable, but no longer part of the family.
  std::vector<std::unique_ptr<MIRBMember>> retired;
  std::string last_written_dir = "/";
  int var_open = 0;
  int var_sealed = 0;  // the variable being written takes no more elements (an append failed)
  int free = 1;
  MIRBMember *read_member = nullptr;
  MIRBMember *write_member = nullptr;
  int mode = 0;
  int dir_changed = 0;
  int64_t pending_symbol_bytes = 0;
  std::unique_ptr<Cipher> cipher;  // the key schedule and register of an encrypted handle
  int64_t max_size = kDefaultMaxSize;
};

// Clears a record: a fresh root as the current directory, the tree and type operations installed,
// no types yet, the slot in use.
void InitMIRBFile(MIRBFile *file);

// The handle table.
extern std::vector<std::unique_ptr<MIRBFile>> da_store;

// The record of a handle in use, or null (then error 2 and, with the report level above 0,
// "<entry>: invalid handle %d").
MIRBFile *handle_record(int handle, const char *entry);

// Makes `variable`'s member the read member, opening its file. 0, or -1 (error 8).
int SwitchFamilyMember(MIRBFile *file, MIRBTable *variable);

// Byte position of a variable's first element in its member file: after the DATA header and, in
// an encrypted file, after the salt before the record and the one before the elements. -1 when
// the index entry's offset is negative or puts the elements beyond the largest file position
// (a damaged entry: nothing of it can be read or rewritten).
int64_t element_start(const MIRBFile *file, const MIRBTable *node);

// Follows the link `node` (and links it leads to) to its target; null on failure (error 14).
MIRBTable *MIRBresolve_link(MIRBFile *file, MIRBTable *node);

// Loads the index of every member named in the record (see the loader). 1, or -1.
int read_initialize(MIRBFile *file, int keep);

// A member record for `name`: directory and file name split at the last '/' found at a position
// >= 1 (directory "/" when the only '/' leads the name, "." without one), leaving out a single
// trailing '/'. The caller's text is not changed.
std::unique_ptr<MIRBMember> newIFile(std::string_view name);

// The slot an open goes into: for `slot` < 0 the lowest free one, else `slot` itself, which must
// be below MIRB_SLOT_LIMIT (else error 2) and free (a slot beyond the table grows it to slot + 10
// slots). -1 when the slot is in use (error 8) or memory ran out (error 1).
int choose_slot(int slot);

// Opens one file in `mode` into `slot` (see choose_slot), encrypted under a non-empty pass phrase;
// a new encrypted file begins with `salt` when given. The handle, or -1.
int mirb_open2(const char *name, int mode, int slot, const char *pass_phrase,
               const unsigned char *salt);

}  // namespace mirb

#endif
