/*
 * mirb.h -- the MIRB database library.
 *
 * A MIRB database is an append-written archive of named, typed one-dimensional arrays
 * ("variables") arranged in a directory tree, possibly spread over a family of files
 * (base, base%001, base%002, ...), with integer widths and byte order declared per file
 * and optional encryption under a pass phrase.
 *
 * Conventions shared by every entry point:
 *   - A database is addressed through a handle, a small integer >= 0 (the index of a slot in the
 *     library's handle table; a closed handle's slot is reused by the next open, lowest first).
 *   - Functions return a count, 1 or a handle on success and -1 (or NULL, or "") on failure;
 *     the reason is left in the error number (*_mirb_errno(), one of enum mirb_error below),
 *     whose text mirb_perror prints. A success does not always clear it: read it only after a
 *     failure. The entry points that begin by clearing it say so.
 *   - Diagnostics go to standard error only when the report level is above 0 (default 0); a few
 *     reports about unreadable elements are printed whatever the level (mirb_read, mirb_rewrite).
 *   - Paths are absolute ("/a/b") or relative to the handle's current directory; "." and ".."
 *     are allowed. Each path component holds at most 63 characters: a longer one is cut to its
 *     first 63, in writes and lookups alike, so two long names that differ only after their
 *     63rd character are one and the same variable or directory.
 *   - Offsets and counts of reads and writes are in elements, not bytes.
 *   - Texts returned by the library (mirb_getpwd, mirb_getname, mirb_getbasename) live in static
 *     buffers, valid until the next call of the same function.
 *   - The library is not thread-safe: its handle table, error number and report level are
 *     process-wide.
 *   - Opening a plain member file of 8 MiB or more reads its symbol tables on a thread of the
 *     library's own (all signals blocked there), which ends before the open returns.
 *
 * Type ids (enum mirb_type_id): 1..11 are the stored types I*1 I*2 I*4 I*8 U*1 U*2 U*4 U*8 R*4
 * R*8 LINK; 12..22 are aliases: int short long uint ushort ulong float double integer real
 * "double precision". Files hold only 1..11. Reads convert between widths, signedness and byte
 * orders (saturating); a conversion between real and integer types is refused.
 *
 * Linking: the shared library exports exactly the entry points declared here and in
 * mirb_fortran.h (each marked MIRB_API); everything else inside it is hidden.
 */
#ifndef MIRB_H
#define MIRB_H

#include <stdint.h>

/* Marks an entry point exported by the shared library. */
#ifndef MIRB_API
#if defined(__GNUC__)
#define MIRB_API __attribute__((visibility("default")))
#else
#define MIRB_API
#endif
#endif

/* Version of this header; mirb_version_number() gives that of the library linked. */
#define MIRB_VERSION_MAJOR 1
#define MIRB_VERSION_MINOR 0
#define MIRB_VERSION_PATCH 0
#define MIRB_VERSION_NUMBER \
  (MIRB_VERSION_MAJOR * 10000 + MIRB_VERSION_MINOR * 100 + MIRB_VERSION_PATCH)

#ifdef __cplusplus
extern "C" {
#endif

typedef struct MIRBDir MIRBDir;

/* Error numbers left in *_mirb_errno(). The comment gives mirb_perror's text, then when the
 * library sets the number. */
enum mirb_error {
  MIRB_NO_ERROR = 0,         /* "No error" */
  MIRB_ERR_MALLOC = 1,       /* "Malloc failed": the handle table cannot grow */
  MIRB_ERR_HANDLE = 2,       /* "Attempt to reopen non-existant file": an invalid or closed
                                handle; mirb_truncate: the member file does not exist */
  MIRB_ERR_SEEK = 3,         /* "Fseek failed": a negative offset, or a position not in a file */
  MIRB_ERR_READ = 4,         /* "Read error": a short read, a refused conversion, or elements of
                                an encrypted file whose size does not divide 16 */
  MIRB_ERR_WRITE = 5,        /* "Write error": a short write, fsync failed, no file being
                                written, or a rewrite in a handle not opened for it */
  MIRB_ERR_TRUNCATE = 6,     /* "Attempt to truncate file at invalid location": no end of a
                                symbol table where a table must end */
  MIRB_ERR_DIRECTORY = 7,    /* "Error opening directory for file operation": the file system
                                directory of a database file cannot be listed */
  MIRB_ERR_OPEN = 8,         /* "Error opening file": no file of the database could be loaded,
                                a file cannot be opened, an invalid mode, or a slot in use */
  MIRB_ERR_NO_VARIABLE = 9,  /* "Write with empty variable name when last file operation was
                                not a write" */
  MIRB_ERR_WRITE_TYPE = 10,  /* "Write attempt with unknown variable type": an unknown type id
                                given to a write or a read */
  MIRB_ERR_READ_TYPE = 11,   /* "Read unknown type id from file" */
  MIRB_ERR_CHANGE_DIR = 12,  /* "Illegal directory change": a path component is a variable, or
                                the directory does not exist in a read-only handle */
  MIRB_ERR_CLOSE = 13,       /* "Error closing file" */
  MIRB_ERR_NOT_FOUND = 14,   /* "Attempt to read on non-existant variable" */
  MIRB_ERR_BEGIN_TABLE = 15, /* "Error: missing BEGINSYMBOLTABLE" */
  MIRB_ERR_QUERY_DIR = 16    /* "Error opening directory for query": mirb_opendir of a path that
                                is no directory */
};

/* Type ids. */
enum mirb_type_id {
  MIRB_I1 = 1, MIRB_I2 = 2, MIRB_I4 = 3, MIRB_I8 = 4,  /* signed integers of 1 to 8 bytes */
  MIRB_U1 = 5, MIRB_U2 = 6, MIRB_U4 = 7, MIRB_U8 = 8,  /* unsigned integers */
  MIRB_R4 = 9, MIRB_R8 = 10,                           /* reals of 4 and 8 bytes */
  MIRB_LINK = 11,                                      /* a link: the text of a path */
  /* Aliases, resolved to the stored types above. */
  MIRB_INT = 12,    /* I*4 */
  MIRB_SHORT = 13,  /* I*2 */
  MIRB_LONG = 14,   /* I*8 */
  MIRB_UINT = 15,   /* U*4 */
  MIRB_USHORT = 16, /* U*2 */
  MIRB_ULONG = 17,  /* U*8 */
  MIRB_FLOAT = 18,  /* R*4 */
  MIRB_DOUBLE = 19, /* R*8 */
  MIRB_INTEGER = 20,          /* I*8 */
  MIRB_REAL = 21,             /* R*8 */
  MIRB_DOUBLE_PRECISION = 22  /* R*8 */
};

/* Open modes (mirb_open, mirb_fopen, mirb_getmode). The short names without MIRB_ are kept for
 * the programs written against them. */
enum mirb_open_mode {
  MIRB_READONLY = 0,  /* load the index of the existing family; read only */
  MIRB_WRITEONLY = 1, /* delete the existing family and create the file new */
  MIRB_READWRITE = 2, /* load the index, then continue writing the family */
  MIRB_WRITEREAD = 3, /* as WRITEONLY, but what is written stays readable and rewritable */
  MIRB_APPEND = 4,    /* continue writing a family without keeping its index, or create it */
  READONLY = MIRB_READONLY,
  WRITEONLY = MIRB_WRITEONLY,
  READWRITE = MIRB_READWRITE,
  WRITEREAD = MIRB_WRITEREAD,
  APPEND = MIRB_APPEND
};

/* ---- Version --------------------------------------------------------------------------- */

/* MIRB_VERSION_NUMBER of the library linked (10000 * major + 100 * minor + patch). */
MIRB_API int      mirb_version_number(void);

/* ---- Opening and closing ------------------------------------------------------------ */

/* Opens count >= 1 files (and the other members of each one's family found beside it) read-only
 * as one database. A name with a trailing '/' ("db/") names the file without it. The names are
 * only read, never changed (they may be constant strings). Files that cannot be read as database
 * files are left out silently; so is a file whose chain head points past its end (it holds no
 * table), while a file whose later table pointer does is read up to that pointer (the tables
 * before it). Clears the error number. Returns a handle, or -1:
 * MIRB_ERR_DIRECTORY (a directory cannot be listed), MIRB_ERR_OPEN (no member could be loaded,
 * count < 1, or names or one of its entries is NULL), MIRB_ERR_MALLOC. */
MIRB_API int      mirb_open_many(char **names, int count);
/* As mirb_open_many for files written under a pass phrase (NULL or "" means plain files). A
 * wrong pass phrase is not told apart from a file that is no database (MIRB_ERR_OPEN). */
MIRB_API int      mirb_open_many_aes(char **names, int count, const char *pass_phrase);
/* Opens one file in a mode (enum mirb_open_mode): READONLY loads its family; WRITEONLY and
 * WRITEREAD create it anew (deleting the family); READWRITE continues writing; APPEND continues
 * without keeping the index, or creates the file when the family has none. Clears the error
 * number. Returns a handle, or -1: MIRB_ERR_OPEN (an invalid mode, no file loaded, a file that
 * cannot be created or opened), MIRB_ERR_DIRECTORY, MIRB_ERR_WRITE (the new file's first
 * records cannot be written), MIRB_ERR_MALLOC.
 * One writer per family: a handle open for writing holds the files of its family in its
 * directory, those it will create as well (writing "db" holds db, db%001, db%002, ...), and
 * every file of its members under any other name. The writing open of a file that another handle
 * of the process holds (db%001 while db is written), or of a family that holds such a file, is
 * refused (MIRB_ERR_OPEN); so is the start of a new member onto one (mirb_nextfile, a rollover
 * by size). Reading such files is allowed. */
MIRB_API int      mirb_open(const char *name, int mode);
/* As mirb_open, with a pass phrase (NULL or "": plain). */
MIRB_API int      mirb_open_aes(const char *name, int mode, const char *pass_phrase);
/* As mirb_open_aes; a new file's first salt is the 16 bytes given. */
MIRB_API int      mirb_open_salt(const char *name, int mode, const char *pass_phrase,
                                 const unsigned char *salt);
/* Finishes pending writing (the last symbol table) and releases the handle. Returns 1, or -1:
 * MIRB_ERR_CLOSE (an invalid handle, or the writing failed). When the writing fails (a full
 * disk, a file size limit), the handle stays open and keeps everything the file has not taken
 * yet: a close called again after room was made writes it and the symbol table, and the
 * database then reads whole. Until then the file reads as of its last complete symbol table.
 * A caller who gives up releases the handle with mirb_abandon. */
MIRB_API int      mirb_close(int handle);
/* Releases a handle without finishing its writing (for a handle whose close failed): its files
 * stay as they are on disk, so what was written after the last complete symbol table is not
 * indexed and does not read. A reading handle is simply closed. Returns 1, or -1:
 * MIRB_ERR_CLOSE (an invalid handle). */
MIRB_API int      mirb_abandon(int handle);
/* Closes every handle (abandoning those whose close fails) and releases all memory of the
 * library; error number and report level are 0 afterwards. */
MIRB_API void     free_all_mirb(void);
/* The lowest handle in use above handle (from 0 when handle < 0), or -1. */
MIRB_API int      mirb_nextopen(int handle);
/* The open mode of a handle, or -1 (MIRB_ERR_HANDLE). */
MIRB_API int      mirb_getmode(int handle);
/* The first handle whose database file is called name (the file name without directory and
 * family number), or -1. Clears the error number. */
MIRB_API int      mirb_gethandle(const char *name);

/* ---- Navigation and reading --------------------------------------------------------- */

/* Changes the current directory (created in a writing handle). Returns 1, or -1:
 * MIRB_ERR_HANDLE, MIRB_ERR_CHANGE_DIR. A writing handle creates no directory deeper than 63
 * levels, so that every variable's absolute path has at most the 64 components a path may have
 * (MIRB_ERR_CHANGE_DIR, nothing created). */
MIRB_API int      mirb_cd(int handle, const char *path);
/* Absolute path of the current directory ("" for an invalid handle, MIRB_ERR_HANDLE). */
MIRB_API char    *mirb_getpwd(int handle);
/* Lists a directory: NULL when it is not one (MIRB_ERR_QUERY_DIR) or the handle is invalid
 * (MIRB_ERR_HANDLE). Entries come in name order: a variable gives its base type id, element
 * count and file number 0; a directory type id 0, its number of entries and -1; the end (and a
 * NULL listing) gives "", -1, -1, -1. name must hold 64 bytes. A listing ends (its next entry is
 * the end) when its handle is closed or its directory is freed by a flush in WRITEONLY mode; it
 * must still be closed with mirb_closedir, which accepts NULL. */
MIRB_API MIRBDir *mirb_opendir(int handle, const char *path);
MIRB_API void     mirb_readdir(MIRBDir *dir, char *name, int *type_id, int64_t *length,
                               int *file_number);
MIRB_API void     mirb_closedir(MIRBDir *dir);
/* Type id, element count and file number of a name (links followed): a directory gives
 * 0, its entry count, -1; a missing name (or an invalid handle) -1, 0, -1. */
MIRB_API void     mirb_queryvar(int handle, const char *path, int *type_id, int64_t *length,
                                int *file_number);
MIRB_API void     mirb_query(int handle, const char *path, int *type_id, int64_t *length);
/* As mirb_query without following a final link (a link reports type 11). */
MIRB_API void     mirb_lquery(int handle, const char *path, int *type_id, int64_t *length);
/* Which member file of the database holds the variable path (links followed, as mirb_read
 * follows them). The listings and mirb_queryvar give every variable file number 0; this gives
 * the family number of the member that holds its elements: 0 for the base file "run" (and for a
 * file whose name ends in no '%' and digits), n for "run%00n" (the number after the last '%').
 * Files opened together with mirb_open_many each number their own family from 0; their names
 * tell them apart.
 * When name is not NULL and size > 0, the member's path is copied into name with a NUL: its
 * directory, '/' and its file name, as the database was opened ("./run%002" for a name given
 * without a directory), cut to its first size - 1 bytes when longer. When name_length is not
 * NULL it receives the path's full length without the NUL, so a result >= size tells of a cut:
 * call again with a buffer of name_length + 1 bytes (or first with name NULL to learn it).
 * Returns the family number (>= 0), or -1: MIRB_ERR_HANDLE, MIRB_ERR_NOT_FOUND (path names
 * nothing, names a directory, or is a link whose target is missing). Outputs are left alone on
 * failure. */
MIRB_API int      mirb_varfile(int handle, const char *path, char *name, int64_t size,
                               int64_t *name_length);
/* As mirb_varfile without following a final link: a link gives the member that holds the link
 * itself. */
MIRB_API int      mirb_lvarfile(int handle, const char *path, char *name, int64_t size,
                                int64_t *name_length);
/* Reads elements offset .. offset+count-1 converted to type_id into buffer (which must hold
 * count elements of type_id). Returns the number of elements read: fewer than count at the
 * variable's end, 0 for count <= 0, past the end or for a directory; 0 with MIRB_ERR_READ when
 * the conversion is refused (real and integer) or an encrypted file's element size does not
 * divide 16 (both also reported on standard error whatever the report level); fewer than asked
 * with MIRB_ERR_READ on a short read. -1: MIRB_ERR_HANDLE, MIRB_ERR_WRITE_TYPE (unknown type
 * id), MIRB_ERR_NOT_FOUND, MIRB_ERR_SEEK (offset < 0), MIRB_ERR_OPEN (the member file cannot be
 * opened), or an error of the pending writing finished first (MIRB_ERR_WRITE). */
MIRB_API int64_t  mirb_read(int handle, int type_id, const char *path, int64_t offset,
                            int64_t count, void *buffer);
/* As mirb_read without following links. */
MIRB_API int64_t  mirb_lread(int handle, int type_id, const char *path, int64_t offset,
                             int64_t count, void *buffer);
/* Directory and file name (or the file name alone) of the database, without a family number;
 * a static buffer shared by both ("" for an invalid handle, MIRB_ERR_HANDLE). */
MIRB_API char    *mirb_getname(int handle);
MIRB_API char    *mirb_getbasename(int handle);
/* Family number of the member being written (0 when reading, or for an invalid handle). */
MIRB_API int      mirb_filenum(int handle);
/* Size of the file being written (or read) plus the symbol-table bytes still to come: the point
 * to give mirb_truncate after mirb_flush. Clears the error number; 0 for an invalid handle
 * (MIRB_ERR_HANDLE). */
MIRB_API int64_t  mirb_fsize(int handle);
/* Sum over all variables of element count times element size (0 for an invalid handle). */
MIRB_API int64_t  mirb_totalmemory(int handle);
/* Changes into path and adds its number of entries to *count. Returns *count, or -1 (as
 * mirb_cd and mirb_opendir). */
MIRB_API int      mirb_util_countdir(int handle, const char *path, int *count);

/* ---- Errors -------------------------------------------------------------------------- */

/* Prints "text : " and the text of the current error number on standard error, then clears it. */
MIRB_API void     mirb_perror(const char *text);
/* Diagnostics are printed on standard error when the level is above 0. */
MIRB_API void     mirb_setreportlevel(int level);
/* Address of the library's error number (enum mirb_error). */
MIRB_API int     *_mirb_errno(void);

/* ---- Type ids ------------------------------------------------------------------------ */

/* Element size of a type id (0 outside 1..22). */
MIRB_API int      mirb_util_id2size(int id);
/* Kind of a type id: 12 signed, 15 unsigned, 18 real, 0 link or unknown. */
MIRB_API int      mirb_util_id2kind(int id);
/* The 4-byte type of the same kind as an 8-byte type id; other ids unchanged. */
MIRB_API int      mirb_util_db2sg(int id);

/* ---- Writing ------------------------------------------------------------------------- */

/* Writes count elements of type_id under name (a new variable; "a/b/x" creates a/b); an empty
 * name appends to the variable written last. Returns the number of elements written, or -1:
 * MIRB_ERR_HANDLE, MIRB_ERR_WRITE (no file open for writing, a count that does not fit, a short
 * write), MIRB_ERR_WRITE_TYPE, MIRB_ERR_NO_VARIABLE (empty name with no variable being written),
 * MIRB_ERR_CHANGE_DIR (a component of name is a variable), MIRB_ERR_OPEN (the file has outgrown
 * the maximum size and the next member cannot be created, see mirb_nextfile; nothing written). */
MIRB_API int64_t  mirb_write(int handle, int type_id, const char *name, int64_t count,
                             const void *data);
/* Appends and links a symbol table for everything written since the last one, then starts the
 * next member when the file has outgrown the maximum size. 0 (also in a read-only handle), or
 * -1: MIRB_ERR_HANDLE, MIRB_ERR_WRITE, MIRB_ERR_OPEN (the next member cannot be created, see
 * mirb_nextfile; the table is written all the same). */
MIRB_API int      mirb_flush(int handle);
/* fsync of the file being written. 0 (also in a read-only handle), or -1: MIRB_ERR_HANDLE,
 * MIRB_ERR_WRITE. */
MIRB_API int      mirb_sync(int handle);
/* Maximum size of a family member (at most 3 GiB, the default); a file already larger is
 * continued in the next member. 1, or -1: MIRB_ERR_HANDLE, MIRB_ERR_WRITE (a negative size,
 * which leaves the maximum as it was), or an error of mirb_flush. */
MIRB_API int      mirb_setmaxsize(int handle, int64_t size);
/* Starts the next member of the family; returns its number, 0 in a read-only handle, or -1:
 * MIRB_ERR_HANDLE, MIRB_ERR_WRITE, MIRB_ERR_OPEN (the file cannot be created; or another handle
 * of the process holds it, see mirb_open: then nothing changes and the handle goes on writing
 * the member it has). */
MIRB_API int      mirb_nextfile(int handle);
/* Copies a directory tree between handles. 0 when done, 1 on failure (a directory that cannot
 * be entered or listed, a read or write that fails: see the error number). Within one handle the
 * two directories must not overlap (neither the other nor below it; MIRB_ERR_CHANGE_DIR). */
MIRB_API int      mirb_copydir(int source, const char *source_dir, int target,
                               const char *target_dir);

/* ---- Rewrite, truncate, reopen, test ------------------------------------------------- */

/* Overwrites elements offset .. offset+count-1 of an existing variable in place. data holds the
 * elements in the variable's stored type and the machine's byte order; type_id is not used.
 * The handle must be open READWRITE or WRITEREAD. In an encrypted file the rest of the
 * variable's cipher stream is enciphered again, so every other element keeps its value.
 * Returns the number of elements overwritten (at most up to the variable's end); 0 when offset
 * is past the end or count <= 0; 0 with MIRB_ERR_READ when the file is encrypted and the element
 * size does not divide 16 (reported on standard error whatever the report level). -1:
 * MIRB_ERR_HANDLE, MIRB_ERR_WRITE (the handle's mode, a variable in the other byte order, a
 * failed write), MIRB_ERR_NOT_FOUND (no such variable), MIRB_ERR_SEEK (offset < 0),
 * MIRB_ERR_READ (the file ends before the variable's elements), MIRB_ERR_OPEN (the member file
 * cannot be opened). */
MIRB_API int64_t  mirb_rewrite(int handle, int type_id, const char *path, int64_t offset,
                               int64_t count, const void *data);
/* Cuts a family back to a point a writer recorded: member number (0 the base file, n the file
 * name%00n) ends at byte length, which must be the end of a symbol table's ENDSYMBOLTABLE record
 * (mirb_fsize after mirb_flush); that record's link to the next table becomes 0, and every
 * member numbered above is removed. length 0 keeps the member whole and removes only the later
 * ones; number 0 with length 0, or a negative number, changes nothing. Works on files, not on a
 * handle: no handle may have the family open. Clears the error number. Returns 0, or -1:
 * MIRB_ERR_HANDLE (the member does not exist), MIRB_ERR_SEEK (a length that is no position in
 * it), MIRB_ERR_READ, MIRB_ERR_TRUNCATE (no ENDSYMBOLTABLE ends at length; the file is left
 * unchanged), MIRB_ERR_WRITE, MIRB_ERR_DIRECTORY (the directory cannot be listed, or a later
 * member cannot be removed), MIRB_ERR_OPEN (a handle of this process is writing a file it would
 * change). */
MIRB_API int      mirb_truncate(const char *name, int number, int64_t length);
/* As mirb_truncate for a family written under a pass phrase. */
MIRB_API int      mirb_truncate_aes(const char *name, int number, int64_t length,
                                    const char *pass_phrase);
/* Handle slots a caller may choose with mirb_fopen: 0 .. MIRB_SLOT_LIMIT - 1. A slot at or beyond
 * the limit is refused (MIRB_ERR_HANDLE), so that a stray number cannot grow the handle table
 * without end. */
enum { MIRB_SLOT_LIMIT = 4096 };
/* Reopens a family into handle slot `slot` (the lowest free one when slot < 0; a slot beyond the
 * table, below MIRB_SLOT_LIMIT, grows it). WRITEONLY and APPEND first cut the family back with mirb_truncate(name,
 * number, length) and then continue writing the cut family (APPEND) or, with number and length
 * both 0, start it afresh (WRITEONLY); WRITEREAD is taken as READWRITE. The file opened is name,
 * or name%00n for number n > 0. Clears the error number. Returns the handle, or -1:
 * MIRB_ERR_OPEN (an invalid mode, the slot in use, or as mirb_open), MIRB_ERR_MALLOC, or an
 * error of mirb_truncate (the slot is then left free and the files as that call left them),
 * MIRB_ERR_HANDLE (slot >= MIRB_SLOT_LIMIT). A file that a handle of this process holds for
 * writing (see mirb_open), member n of a family being written among them, is not opened for
 * writing again (MIRB_ERR_OPEN).
 * WARNING: in WRITEONLY or APPEND mode, number 0 with length 0 is no point at all: the family is
 * started afresh and every member of it is deleted, as mirb_open with WRITEONLY does. */
MIRB_API int      mirb_fopen(const char *name, int number, int64_t length, int mode, int slot);
MIRB_API int      mirb_fopen_aes(const char *name, int number, int64_t length, int mode, int slot,
                                 const char *pass_phrase);
/* As mirb_fopen into the lowest free slot; the same WARNING holds: APPEND or WRITEONLY with
 * number 0 and length 0 deletes the family's members and starts it afresh. */
MIRB_API int      mirb_reopen(const char *name, int number, int64_t length, int mode);
MIRB_API int      mirb_reopen_aes(const char *name, int number, int64_t length, int mode,
                                  const char *pass_phrase);
/* 1 when name reads as a database file, else 0: a valid header, a symbol-table chain head, and
 * along the chain (its first five tables) each pointer leads to a table's header inside the file
 * and each table's end record lies where its length puts it. A pointer past the end of the file,
 * or a table whose end record is elsewhere or beyond the file, gives 0 (a reader may still load
 * the tables before it). The entries are not read; nothing is loaded and no handle taken.
 * Clears the error number and sets none. */
MIRB_API int      mirb_test(const char *name);
MIRB_API int      mirb_test_aes(const char *name, const char *pass_phrase);

/* ---- Salts ----------------------------------------------------------------------------- */

/* Fills 16 bytes with a fresh random salt (from /dev/urandom, else a digest of the time, the
 * process and the current directory). */
MIRB_API void     get_salt(unsigned char *salt16);

#ifdef __cplusplus
}
#endif

#endif /* MIRB_H */
