/*
 * mirb.h -- the MIRB database library.
 *
 * A MIRB database is an append-written archive of named, typed one-dimensional arrays
 * ("variables") arranged in a directory tree, possibly spread over a family of files
 * (base, base%001, base%002, ...), with integer widths and byte order declared per file
 * and optional encryption under a pass phrase.
 *
 * Conventions shared by every entry point:
 *   - A database is addressed through a handle, a small integer >= 0.
 *   - Functions return a count, 1 or a handle on success and -1 (or NULL, or "") on failure;
 *     the reason is left in the error number (*_mirb_errno()), whose text mirb_perror prints.
 *   - Diagnostics go to standard error only when the report level is above 0 (default 0).
 *   - Paths are absolute ("/a/b") or relative to the handle's current directory; "." and ".."
 *     are allowed; each component holds at most 63 characters.
 *   - Offsets and counts of reads and writes are in elements, not bytes.
 *
 * Type ids: 1..11 are the stored types I*1 I*2 I*4 I*8 U*1 U*2 U*4 U*8 R*4 R*8 LINK;
 * 12..22 are aliases: int short long uint ushort ulong float double integer real
 * "double precision". Reads convert between widths, signedness and byte orders
 * (saturating); a conversion between real and integer types is refused.
 */
#ifndef MIRB_H
#define MIRB_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MIRBDir MIRBDir;

/* Open modes. */
enum { READONLY = 0, WRITEONLY = 1, READWRITE = 2, WRITEREAD = 3, APPEND = 4 };

/* ---- Opening and closing ------------------------------------------------------------ */

/* Opens count files (and the other members of each one's family found beside it) read-only
 * as one database. Returns a handle, or -1 (error 7: a directory cannot be listed;
 * error 8: no member could be loaded). */
int      mirb_open_many(char **names, int count);
/* As mirb_open_many for files written under a pass phrase (NULL or "" means plain files). */
int      mirb_open_many_aes(char **names, int count, const char *pass_phrase);
/* Opens one file in a mode: READONLY loads its family; WRITEONLY and WRITEREAD create it anew
 * (deleting the family); READWRITE continues writing; APPEND continues without keeping the index.
 * A family of which a file (under any name) is being written by another handle of the process is
 * not opened for writing (error 8). */
int      mirb_open(const char *name, int mode);
int      mirb_open_aes(const char *name, int mode, const char *pass_phrase);
/* As mirb_open_aes; a new file's first salt is the 16 bytes given. */
int      mirb_open_salt(const char *name, int mode, const char *pass_phrase, const unsigned char *salt);
/* Finishes pending writing and releases the handle. Returns 1, or -1 (error 13). */
int      mirb_close(int handle);
/* Closes every handle and releases all memory of the library. */
void     free_all_mirb(void);
/* The lowest handle in use above handle (from 0 when handle < 0), or -1. */
int      mirb_nextopen(int handle);
/* The open mode of a handle, or -1 (error 2). */
int      mirb_getmode(int handle);
/* The first handle whose database file is called name, or -1. */
int      mirb_gethandle(const char *name);

/* ---- Navigation and reading --------------------------------------------------------- */

/* Changes the current directory (created in a writing handle). Returns 1, or -1 (error 12).
 * A writing handle creates no directory deeper than 63 levels, so that every variable's absolute
 * path has at most the 64 components a path may have (error 12, nothing created). */
int      mirb_cd(int handle, const char *path);
/* Absolute path of the current directory; a static buffer valid until the next call. */
char    *mirb_getpwd(int handle);
/* Lists a directory (NULL, error 16, when it is not one). Entries come in name order:
 * a variable gives its base type id, element count and file number 0; a directory type id 0,
 * its number of entries and -1; the end gives "", -1, -1, -1. name must hold 64 bytes. */
MIRBDir *mirb_opendir(int handle, const char *path);
void     mirb_readdir(MIRBDir *dir, char *name, int *type_id, int64_t *length, int *file_number);
/* A listing ends (its next entry is the end) when its handle is closed or its directory is freed
 * by a flush in WRITEONLY mode; it must still be closed with mirb_closedir. */
void     mirb_closedir(MIRBDir *dir);
/* Type id, element count and file number of a name (links followed): a directory gives
 * 0, its entry count, -1; a missing name -1, 0, -1. */
void     mirb_queryvar(int handle, const char *path, int *type_id, int64_t *length, int *file_number);
void     mirb_query(int handle, const char *path, int *type_id, int64_t *length);
/* As mirb_query without following a final link (a link reports type 11). */
void     mirb_lquery(int handle, const char *path, int *type_id, int64_t *length);
/* Reads elements offset .. offset+count-1 converted to type_id into buffer. Returns the number
 * of elements read (0 past the end or when the conversion is refused), or -1. */
int64_t  mirb_read(int handle, int type_id, const char *path, int64_t offset, int64_t count, void *buffer);
/* As mirb_read without following links. */
int64_t  mirb_lread(int handle, int type_id, const char *path, int64_t offset, int64_t count, void *buffer);
/* Directory and file name (or the file name alone) of the database, without a family number;
 * a static buffer shared by both. */
char    *mirb_getname(int handle);
char    *mirb_getbasename(int handle);
/* Family number of the member being written (0 when reading). */
int      mirb_filenum(int handle);
/* Size of the file being written (or read) plus the symbol-table bytes still to come. */
int64_t  mirb_fsize(int handle);
/* Sum over all variables of element count times element size. */
int64_t  mirb_totalmemory(int handle);
/* Changes into path and adds its number of entries to *count. Returns *count, or -1. */
int      mirb_util_countdir(int handle, const char *path, int *count);

/* ---- Errors -------------------------------------------------------------------------- */

/* Prints "text : " and the text of the current error number on standard error, then clears it. */
void     mirb_perror(const char *text);
/* Diagnostics are printed on standard error when the level is above 0. */
void     mirb_setreportlevel(int level);
/* Address of the library's error number. */
int     *_mirb_errno(void);

/* ---- Type ids ------------------------------------------------------------------------ */

/* Element size of a type id (0 outside 1..22). */
int      mirb_util_id2size(int id);
/* Kind of a type id: 12 signed, 15 unsigned, 18 real, 0 link or unknown. */
int      mirb_util_id2kind(int id);
/* The 4-byte type of the same kind as an 8-byte type id; other ids unchanged. */
int      mirb_util_db2sg(int id);

/* ---- Writing ------------------------------------------------------------------------- */

/* Writes count elements of type_id under name (a new variable; "a/b/x" creates a/b); an empty
 * name appends to the variable written last. Returns the number of elements written, or -1. */
int64_t  mirb_write(int handle, int type_id, const char *name, int64_t count, const void *data);
/* Appends and links a symbol table for everything written since the last one. 0, or -1. */
int      mirb_flush(int handle);
/* fsync of the file being written. 0, or -1. */
int      mirb_sync(int handle);
/* Maximum size of a family member (at most 3 GiB; a larger size is lowered to it). 1, or -1; a
 * negative size is refused (error 5) and leaves the maximum as it was. */
int      mirb_setmaxsize(int handle, int64_t size);
/* Starts the next member of the family; returns its number, 0 in a read-only handle, or -1. */
int      mirb_nextfile(int handle);
/* Copies a directory tree between handles. 0 when done, 1 on failure. Within one handle the two
 * directories must not overlap (neither the other nor below it; error 12). */
int      mirb_copydir(int source, const char *source_dir, int target, const char *target_dir);

/* ---- Rewrite, truncate, reopen, test ------------------------------------------------- */

int64_t  mirb_rewrite(int handle, int type_id, const char *path, int64_t offset, int64_t count, const void *data);
/* Cuts a family back to the end of a symbol table (see mirb_fopen); not while a handle of the
 * process writes a file it would change (error 8). 0, or -1. */
int      mirb_truncate(const char *name, int number, int64_t length);
int      mirb_truncate_aes(const char *name, int number, int64_t length, const char *pass_phrase);
/* Handle slots a caller may choose with mirb_fopen: 0 .. MIRB_SLOT_LIMIT - 1. A slot at or beyond
 * the limit is refused (error 2), so that a stray number cannot grow the handle table without
 * end. Slot -1 (any negative slot) takes the lowest free one, as mirb_open does. */
enum { MIRB_SLOT_LIMIT = 4096 };
/* Reopens a family for writing at a point recorded earlier (mirb_fsize after mirb_flush): member
 * `number` (0: the base file) is cut at `length` and later members are removed. WARNING: in
 * WRITEONLY or APPEND mode, number 0 with length 0 is no point at all: the family is started
 * afresh and every member of it is deleted, as mirb_open with WRITEONLY does. A file that a
 * handle of this process is writing cannot be opened for writing again (error 8). */
int      mirb_fopen(const char *name, int number, int64_t length, int mode, int slot);
int      mirb_fopen_aes(const char *name, int number, int64_t length, int mode, int slot, const char *pass_phrase);
/* As mirb_fopen with slot -1; the same WARNING holds: APPEND or WRITEONLY with number 0 and
 * length 0 deletes the family's members and starts it afresh. */
int      mirb_reopen(const char *name, int number, int64_t length, int mode);
int      mirb_reopen_aes(const char *name, int number, int64_t length, int mode, const char *pass_phrase);
/* 1 when name is a database file, else 0. */
int      mirb_test(const char *name);
int      mirb_test_aes(const char *name, const char *pass_phrase);

/* ---- Salts ----------------------------------------------------------------------------- */

/* Fills 16 bytes with a fresh random salt. */
void     get_salt(unsigned char *salt16);

#ifdef __cplusplus
}
#endif

#endif /* MIRB_H */
