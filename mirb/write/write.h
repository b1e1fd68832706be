// write.h -- the writer: its hooks for the rest of the library, and the pieces its own sources
// share (the byte funnel, record fields, the stream position, symbol tables, family members).
//
// Every byte the writer puts into a file goes through WriteData, one call per record field, with
// the elements of a DATA record written unflushed; this is where an encrypted handle's cipher
// takes over (a salt before each record, each field one cipher segment). What goes into a file,
// in which order, and when a symbol table is linked: mirb/FORMAT.md.
#ifndef MIRB_WRITE_H
#define MIRB_WRITE_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "mirb/members/family.h"
#include "mirb/write/writer_state.h"

namespace mirb {

class Cipher;
class LinkResolver;
struct MIRBFile;
struct MIRBIndex;
struct MIRBMember;
struct MIRBTable;

// ---- Hooks for opening, reading, loading and closing ----------------------------------------

// Opens the record's single member in a writing mode (1 to 4); the slot and member are set up.
// 1, or -1 with the error number set.
int open_for_writing(MIRBFile *file, int mode, const unsigned char *salt);
// The claims of the writing handles (write_claims.cpp). `self` is the family of the handle that
// asks (null: none), whose own claims do not count.
//
// True (error 8) when one of the files `paths` (full names) is, under this or another name, a
// member of another handle that is open for writing.
bool being_written(const std::vector<std::string> &paths, const MIRBFamily *self);
// True (error 8) when `member` may not become the member that `self` writes: another writing
// handle writes its family in the same directory (it would create that file in its turn), or its
// file is, under whatever name, a member of another writing handle. Checked wherever a handle
// takes a member to write: a new family, a continued one, the next member.
bool family_being_written(const MIRBFamily *self, const MIRBMember &member);
// Before a read or a link lookup: writes out pending cipher bytes and closes out an open
// variable; in an encrypted file that variable then takes no more elements. 0, or -1.
int finish_pending_writes(MIRBFile *file);
// Before closing: as finish_pending_writes, then the pending symbol table, then the stream's
// buffer. 0, or -1.
int finish_writing(MIRBFile *file);

// Levels of a node below the root (0 for the root).
int depth_of(const MIRBTable *node);
// Whether a change of directory to `path` in a writing handle stays where the reader can follow:
// every directory it would create at most 63 levels deep, with room in a path buffer for a
// variable's name, so that the absolute path of every variable written there has at most 64
// components. Paths to existing directories, and paths whose change fails anyway, pass.
bool directory_within_reach(MIRBIndex *index, LinkResolver *links, const char *path);

// ---- The byte funnel and record fields (write_io.cpp) --------------------------------------

// Record sizes in the writer's own widths, apart from names, paths and elements.
constexpr int64_t kCdFrame = 8 + 1;                    // CD: length, command
constexpr int64_t kDataFrame = 8 + 1 + 1 + 1;          // DATA: ..., type id, name length
constexpr int64_t kVariableFrame = 8 + 1 + 1 + 8 + 8;  // VARIABLE: ..., type id, offset, count
constexpr int64_t kPointerRecordLength = 8 + 1 + 8;    // SYMBOLTABLEOFFSET, ENDSYMBOLTABLE

// The parts of a handle that the byte funnel works on: the writer's stream state, the family
// (whose write file takes the bytes and whose write member says whether the file's end is known)
// and the cipher of an encrypted handle (null in a plain one).
struct Funnel {
  WriteStream &stream;
  MIRBFamily &family;
  Cipher *cipher;
};
// The funnel of a handle's parts.
Funnel funnel_of(MIRBFile *file);

// Writes size * count bytes to the write file (appended, or in place, see begin_patch); the number
// of whole elements written. `flush` 0 lets a cipher hold back a trailing part of a block for the
// next call (element data only). Once a write has failed, nothing more of the record is written.
size_t WriteData(const void *data, size_t size, size_t count, const Funnel &out, int flush);
// Writes out bytes a cipher is holding back. False when the file did not take them.
bool flush_cipher_bytes(const Funnel &out);
// Encrypted file: the salt that begins a record (the encryption of the register); a plain file
// has none. False on a write failure.
bool WriteSalt(const Funnel &out);
// Encrypted file: the salt before the header, `given` as it stands or the encryption of a fresh
// random salt.
bool write_first_salt(const Funnel &out, const unsigned char *given);
// Bytes of a salt in this file: 16 when encrypted, else 0.
int64_t salt_size(const Funnel &out);

// One framing field each, in the writer's widths and the machine's byte order: a length or
// offset (8 bytes), a command, type id or name length (1 byte), a name or path. False on a write
// failure.
bool write_int64(const Funnel &out, int64_t value);
bool write_byte(const Funnel &out, int value);
bool write_text(const Funnel &out, const char *text, size_t length);
// A whole CD record: in the data stream with its own salt, inside a symbol table without one.
// False on a write failure.
bool write_cd_record(const Funnel &out, const char *path, size_t length, bool with_salt);

// The end of the write file, where the following writes append (the end the writer keeps, or the
// file's own once something else moved in it and nothing is buffered); begins a new record after
// a failed one. -1 on failure.
int64_t append_position(const Funnel &out);
// Makes the following writes rewrite the file in place from `position` (until the next
// append_position), after the buffered bytes have gone into the file. False on failure.
bool begin_patch(const Funnel &out, int64_t position);
// Writes the bytes `stream` buffers into `write_file`. False when the file did not take them all;
// the rest stays buffered for the next attempt.
bool drain_write_buffer(WriteStream &stream, std::FILE *write_file);
// Gives up what was appended from `position` on (a record that could not be written whole): the
// next record is appended there. Bytes of it already in the file are written over.
void cut_back(WriteStream &stream, int64_t position);
// Opens `name` as the family's write stream, with an empty buffer. False on failure.
bool open_write_stream(WriteStream &stream, MIRBFamily &family, const std::string &name,
                       const char *mode);
// Closes the family's write stream (and forgets the read stream when it is the same one); bytes
// still buffered are given up.
void close_write_stream(WriteStream &stream, MIRBFamily &family);
// The write member's full name, for messages.
std::string write_file_name(const MIRBFamily &family);

// ---- Records (write.cpp, write_open.cpp) ---------------------------------------------------

// A new file: header, chain head, CD "/". 1, or -1 (error 5; the write stream is closed).
int write_initialize(MIRBFile *file, const unsigned char *salt);
// Continues the newest member of a loaded family, or starts a new member when that one cannot be
// appended to. 1; 0 when that member cannot be opened or begun (the handle has no write member
// and refuses writes); -1 (error 8) when another handle writes the family.
int rw_initialize(MIRBFile *file);
// Writes the final length of a variable extended by appending writes. 0, or -1 (error 5).
int closeout_var(MIRBFile *file);
// Before any record other than a variable's elements: pending cipher bytes out, the open variable
// closed out; no further appending to it. 0, or -1.
int end_variable(MIRBFile *file);
// Writes a CD record to the data stream and clears the directory-changed flag. 1, or -1.
int mirb_writecd(MIRBFile *file, const char *path);
// The text a CD record gets to lead from directory `from` to directory `to` (both absolute):
// downwards relative, climbing with ".." when that is clearly shorter, otherwise `to`.
std::string findpath(const std::string &from, const std::string &to);

// ---- Symbol tables and members (symbol_table.cpp, write_members.cpp) -----------------------

// Appends a symbol table of every entry not yet on disk and links it into the chain. 0, or -1.
int mirb_writesymboltable(MIRBFile *file);
// Starts the next member of the family; its number, or -1.
int next_member(MIRBFile *file);
// Notes a variable that has just become dirty, for the handle's next symbol table.
void note_new_entry(NewEntries &entries, MIRBTable *variable);

}  // namespace mirb

#endif
