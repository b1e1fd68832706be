/*
 * mirb_fortran.h -- the MIRB database library for callers written in Fortran.
 *
 * Each entry point wraps one entry point of mirb.h. Its name is the library's name in lower case
 * with the trailing underscore a Fortran compiler adds ("_c_" marks those that take text), so a
 * Fortran program calls mirb_open_c(...) and the linker finds mirb_open_c_.
 *
 * Conventions shared by every entry point:
 *   - Every number is a 64-bit signed integer passed by address (integer(8) in Fortran): type
 *     ids, handles, counts, offsets, lengths, modes, levels and error outputs alike. The one
 *     exception is the slot of mirb_fopen_c_ and mirb_fopen_c_aes_, a 32-bit integer. Numbers
 *     that the library holds in an int are cut to its range (saturating) on the way in.
 *   - Text going in is a NUL-terminated string, terminated by the caller (name // char(0)).
 *   - Text coming out is copied with its NUL into the caller's buffer, which must hold
 *     MIRB_FORTRAN_TEXT_SIZE bytes (MIRB_FORTRAN_NAME_SIZE for a listing's names); a longer text
 *     is cut to fit, with a message on standard error. Its length (without the NUL) is returned.
 *   - The last argument, ierr, is 0 on success and otherwise the library's error number
 *     (enum mirb_error of mirb.h), read right after the failing call. Wrappers with a function
 *     result return the library's result (the read wrappers return the error number when the read fails).
 *   - A directory listing is addressed by a directory handle >= 1; 0 means none.
 *   - One writer per family, as in mirb.h (mirb_open): a writing open, a reopen, mirbnextfile_ or
 *     a rollover by size (mirb_write_c_, mirbflush_, mirbsetmaxsize_) onto a file of a family that
 *     another handle writes gives ierr 8 (MIRB_ERR_OPEN), member n of it as well as the base file.
 */
#ifndef MIRB_FORTRAN_H
#define MIRB_FORTRAN_H

#include <stdint.h>

#include "mirb.h" /* MIRB_API, the error numbers, type ids and open modes */

#ifdef __cplusplus
extern "C" {
#endif

enum { MIRB_FORTRAN_TEXT_SIZE = 4096, MIRB_FORTRAN_NAME_SIZE = 64 };
/* The slot of mirb_fopen_c_ must be below this limit (MIRB_SLOT_LIMIT of mirb.h); -1 takes any. */
enum { MIRB_FORTRAN_SLOT_LIMIT = 4096 };

/* Type ids and modes are the numbers of mirb.h (enum mirb_type_id, enum mirb_open_mode). */

/* ---- Opening and closing ------------------------------------------------------------ */

/* names: count file names back to back, each ended by a NUL byte. Result: the handle. */
MIRB_API int64_t mirb_open_many_c_(const char *names, const int64_t *count, int64_t *ierr);
MIRB_API int64_t mirb_open_many_aes_c_(const char *names, const int64_t *count,
                                       const char *pass_phrase, int64_t *ierr);
MIRB_API int64_t mirb_open_c_(const char *name, const int64_t *mode, int64_t *ierr);
MIRB_API int64_t mirb_open_c_aes_(const char *name, const int64_t *mode, const char *pass_phrase,
                                  int64_t *ierr);
/* Cuts a family back to the end of a symbol table (mirb_truncate). Result: 0, or -1. */
MIRB_API int64_t mirb_truncate_c_(const char *name, const int64_t *number, const int64_t *length,
                                  int64_t *ierr);
MIRB_API int64_t mirb_truncate_c_aes_(const char *name, const int64_t *number,
                                      const int64_t *length, const char *pass_phrase,
                                      int64_t *ierr);
/* Reopens a family at a point, into a chosen slot (mirb_fopen). Result: the handle. The slot must
 * be below MIRB_FORTRAN_SLOT_LIMIT (-1 takes any free slot), else ierr 2.
 * WARNING: in WRITEONLY or APPEND mode (1 or 4), number 0 with length 0 starts the family afresh
 * and deletes all its members, for mirb_reopen_c_ as well. */
MIRB_API int64_t mirb_fopen_c_(const char *name, const int64_t *number, const int64_t *length,
                               const int64_t *mode, const int32_t *slot, int64_t *ierr);
MIRB_API int64_t mirb_fopen_c_aes_(const char *name, const int64_t *number, const int64_t *length,
                                   const int64_t *mode, const int32_t *slot,
                                   const char *pass_phrase, int64_t *ierr);
MIRB_API int64_t mirb_reopen_c_(const char *name, const int64_t *number, const int64_t *length,
                                const int64_t *mode, int64_t *ierr);
MIRB_API int64_t mirb_reopen_c_aes_(const char *name, const int64_t *number, const int64_t *length,
                                    const int64_t *mode, const char *pass_phrase, int64_t *ierr);
/* Closes the handle (mirb_close) and sets the caller's handle to -1. When the final writing
 * fails (ierr 13 on an open handle: a full disk, a file size limit), the handle stays open with
 * what the file has not taken yet and the caller's handle is left as it was, so that a second
 * call after room was made finishes the file; a caller who gives up calls mirbabandon_. An
 * invalid handle gives ierr 13 and -1. */
MIRB_API void    mirbclose_(int64_t *handle, int64_t *ierr);
/* Releases the handle without finishing its writing (mirb_abandon) and sets the caller's handle
 * to -1: the files stay as they are on disk, as of their last complete symbol table. */
MIRB_API void    mirbabandon_(int64_t *handle, int64_t *ierr);
/* Closes every handle and releases all memory of the library, the listing table included. */
MIRB_API void    mirbfreeall_(void);
/* Releases the table of directory handles (the listings in it are closed); slot count 0. */
MIRB_API void    free_all_fdirs(void);
/* Result and ierr: 0 when the file reads as a database, else -1. */
MIRB_API int64_t mirb_test_c_(const char *name, int64_t *ierr);
/* Result: the first handle whose database file is called name, or -1. */
MIRB_API int64_t mirb_gethandle_c_(const char *name, int64_t *ierr);
/* Results: as mirb_nextopen, mirb_getmode, mirb_filenum. */
MIRB_API int64_t mirbnextopen_(const int64_t *handle, int64_t *ierr);
MIRB_API int64_t mirbgetmode_(const int64_t *handle, int64_t *ierr);
MIRB_API int64_t mirbfilenum_(const int64_t *handle, int64_t *ierr);

/* ---- Navigation and listings --------------------------------------------------------- */

MIRB_API void    mirb_cd_c_(const int64_t *handle, const char *path, int64_t *ierr);
/* Text outputs: copied into buffer (MIRB_FORTRAN_TEXT_SIZE bytes), its length in *length. */
MIRB_API void    mirb_getpwd_c_(const int64_t *handle, char *buffer, int64_t *length,
                                int64_t *ierr);
MIRB_API void    mirb_getname_c_(const int64_t *handle, char *buffer, int64_t *length,
                                 int64_t *ierr);
MIRB_API void    mirb_getbasename_c_(const int64_t *handle, char *buffer, int64_t *length,
                                     int64_t *ierr);
/* Result: a directory handle >= 1, or 0 (ierr: the error number). */
MIRB_API int64_t mirb_opendir_c_(const int64_t *handle, const char *path, int64_t *ierr);
/* The next entry, as mirb_readdir (name: MIRB_FORTRAN_NAME_SIZE bytes). A directory handle
 * that is not open gives name length 0 and -1 for the rest, and leaves the name untouched. */
MIRB_API void    mirb_readdir_c_(const int64_t *directory, char *name, int64_t *name_length,
                                 int64_t *type_id, int64_t *length, int64_t *file_number,
                                 int64_t *ierr);
MIRB_API void    mirbclosedir_(const int64_t *directory, int64_t *ierr);
MIRB_API void    mirb_queryvar_c_(const int64_t *handle, const char *path, int64_t *type_id,
                                  int64_t *length, int64_t *file_number, int64_t *ierr);
MIRB_API void    mirb_query_c_(const int64_t *handle, const char *path, int64_t *type_id,
                               int64_t *length, int64_t *ierr);
/* Both as mirb_lquery: a final link is not followed. */
MIRB_API void    mirb_lquery_c_(const int64_t *handle, const char *path, int64_t *type_id,
                                int64_t *length, int64_t *ierr);
MIRB_API void    mirb_query_c64_(const int64_t *handle, const char *path, int64_t *type_id,
                                 int64_t *length, int64_t *ierr);

/* ---- Reading --------------------------------------------------------------------------- */

/* Result: the number of elements read, or the error number when the read failed. */
MIRB_API int64_t mirb_read_c_(const int64_t *handle, const int64_t *type_id, const char *path,
                              const int64_t *offset, const int64_t *count, void *buffer,
                              int64_t *ierr);
MIRB_API int64_t mirb_read_c64_(const int64_t *handle, const int64_t *type_id, const char *path,
                                const int64_t *offset, const int64_t *count, void *buffer,
                                int64_t *ierr);
/* As mirb_read_c_ without following links. */
MIRB_API int64_t mirb_lread_c_(const int64_t *handle, const int64_t *type_id, const char *path,
                               const int64_t *offset, const int64_t *count, void *buffer,
                               int64_t *ierr);
/* Result: the element size of a type id (0 for an unknown one). */
MIRB_API int64_t mirbid2size_(const int64_t *type_id);

/* ---- Writing --------------------------------------------------------------------------- */

/* A negative count is refused with ierr 5 and nothing written. */
MIRB_API void    mirb_write_c_(const int64_t *handle, const int64_t *type_id, const char *name,
                               const int64_t *count, const void *data, int64_t *ierr);
MIRB_API void    mirb_rewrite_c_(const int64_t *handle, const int64_t *type_id, const char *name,
                                 const int64_t *offset, const int64_t *count, const void *data,
                                 int64_t *ierr);
MIRB_API void    mirbflush_(const int64_t *handle, int64_t *ierr);
MIRB_API void    mirbsync_(const int64_t *handle, int64_t *ierr);
MIRB_API void    mirbnextfile_(const int64_t *handle, int64_t *ierr);
MIRB_API void    mirbsetmaxsize_(const int64_t *handle, const int64_t *size, int64_t *ierr);
/* Result: as mirb_fsize; ierr: the error number after the call, whatever it is. */
MIRB_API int64_t mirb_fsize_c_(const int64_t *handle, int64_t *ierr);
/* ierr: 0 when the tree was copied, 1 when a directory could not be entered or listed. */
MIRB_API void    mirb_copydir_c_(const int64_t *source, const char *source_dir,
                                 const int64_t *target, const char *target_dir, int64_t *ierr);
MIRB_API void    mirbsetrlevel_(const int64_t *level);
/* get_salt of mirb.h under the names a Fortran compiler links to: 16 random bytes. */
MIRB_API void    get_salt_(unsigned char *salt16);
MIRB_API void    GET_SALT(unsigned char *salt16);

#ifdef __cplusplus
}
#endif

#endif /* MIRB_FORTRAN_H */
