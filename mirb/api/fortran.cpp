// fortran.cpp -- the Fortran-callable wrappers (all but the directory listings): each takes its
// numbers by address as 64-bit integers, its text NUL-terminated, calls one library entry point
// and reports failure through the error output ierr.
#include <cstring>
#include <new>
#include <vector>

#include "mirb/api/fortran_args.h"
#include "mirb/common/errors.h"
#include "mirb/mirb.h"
#include "mirb/mirb_fortran.h"

using namespace mirb;

// Passes Fortran calls on to the library, narrowing numbers with to_int where the library takes an
// int and widening int results to 64 bits on return. Where the result shows a failure, ierr comes
// from status(); where it may not, from g_errno; where the call returns no status, ierr is simply
// 0. The helpers in the unnamed namespace hold what several wrappers share: copying text out, read
// results, error-number checks, opening and querying. The assertion here stops the build if the
// slot limit given to Fortran callers differs from the library's.
static_assert(static_cast<int>(MIRB_FORTRAN_SLOT_LIMIT) == static_cast<int>(MIRB_SLOT_LIMIT));

namespace {

// Copies `text` with its NUL into a caller's buffer of MIRB_FORTRAN_TEXT_SIZE bytes, cut to fit;
// *length is the length copied.
void copy_out(const char *entry, const char *text, char *buffer, int64_t *length) {
  size_t n = std::strlen(text);
  // The size counts the NUL, so the longest text that fits uncut is one character shorter than the
  // buffer.
  if (n >= MIRB_FORTRAN_TEXT_SIZE) {
    n = MIRB_FORTRAN_TEXT_SIZE - 1;
    report_always("%s: text cut to its first %zu characters\n", entry, n);
  }
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  *length = static_cast<int64_t>(n);
}

// The result of a read for a Fortran caller: the element count, or the error number on failure.
int64_t read_result(int64_t result, int64_t *ierr) {
  *ierr = status(result);
  // A failed read returns a positive error number, not -1. Error 4 and four elements read both
  // come back as 4, so a caller has to test ierr before using the count.
  return result == -1 ? *ierr : result;
}

// A call whose failure may show only in the error number (a write of fewer elements than asked
// returns that count): the number is cleared first, and ierr is what the call left.
template <typename Call>
void error_after(Call call, int64_t *ierr) {
  // Without this, an error left by an earlier call would be reported as this call's.
  set_error(kNoError);
  call();
  *ierr = g_errno;
}

// The names lie back to back in one buffer, each with its own NUL: for "a\0bc\0" and a count of 2
// the list points at offsets 0 and 2. The buffer must hold at least that many NULs, because the
// count is the only thing that ends the scan.
int64_t open_many(const char *names, const int64_t *count, const char *pass_phrase,
                  int64_t *ierr) {
  // Pointers into the caller's buffer, which may be a constant: the library only reads its names.
  const int n = to_int(count);
  int handle;
  // Growing the list can throw, and the callers are extern "C" functions called from Fortran,
  // which cannot handle a C++ exception. It is turned into an error number and the handle -1
  // instead.
  try {
    std::vector<char *> list;
    // No buffer at all is refused as no names (error 8).
    for (const char *name = names; name && static_cast<int>(list.size()) < n;
         name += std::strlen(name) + 1)
      list.push_back(const_cast<char *>(name));
    // The list is empty for a null buffer and also for a count of zero or less.
    handle = mirb_open_many_aes(list.empty() ? nullptr : list.data(), n, pass_phrase);
  } catch (const std::bad_alloc &) {
    set_error(kErrMalloc);
    handle = -1;
  }
  *ierr = status(handle);
  return handle;
}

// Shared by the query wrappers, which differ only in the entry point they pass as call. The
// library writes the type as an int, so it goes through a local: written straight into the
// caller's 64-bit integer it would fill only half of it. The length is 64 bits on both sides and
// needs no copy. ierr is 0 whatever the lookup finds, as call returns nothing.
void query(void (*call)(int, const char *, int *, int64_t *), const int64_t *handle,
           const char *path, int64_t *type_id, int64_t *length, int64_t *ierr) {
  int type = 0;
  call(to_int(handle), path, &type, length);
  *type_id = type;
  *ierr = 0;
}

}  // namespace

extern "C" {

// ---- Opening and closing ----------------------------------------------------------------------

int64_t mirb_open_many_c_(const char *names, const int64_t *count, int64_t *ierr) {
  return open_many(names, count, nullptr, ierr);
}

int64_t mirb_open_many_aes_c_(const char *names, const int64_t *count, const char *pass_phrase,
                              int64_t *ierr) {
  return open_many(names, count, pass_phrase, ierr);
}

// Uses the pass phrase entry point with a null phrase, as the other wrappers without a pass phrase
// argument do when opening or truncating.
int64_t mirb_open_c_(const char *name, const int64_t *mode, int64_t *ierr) {
  const int handle = mirb_open_aes(name, to_int(mode), nullptr);
  *ierr = status(handle);
  return handle;
}

int64_t mirb_open_c_aes_(const char *name, const int64_t *mode, const char *pass_phrase,
                         int64_t *ierr) {
  const int handle = mirb_open_aes(name, to_int(mode), pass_phrase);
  *ierr = status(handle);
  return handle;
}

// Only the file number is narrowed to int; the length is passed on in its full 64 bits.
int64_t mirb_truncate_c_(const char *name, const int64_t *number, const int64_t *length,
                         int64_t *ierr) {
  const int result = mirb_truncate_aes(name, to_int(number), *length, nullptr);
  *ierr = status(result);
  return result;
}

int64_t mirb_truncate_c_aes_(const char *name, const int64_t *number, const int64_t *length,
                             const char *pass_phrase, int64_t *ierr) {
  const int result = mirb_truncate_aes(name, to_int(number), *length, pass_phrase);
  *ierr = status(result);
  return result;
}

// slot is a 32-bit integer, unlike the other numbers here, so the Fortran caller has to declare it
// as a four-byte integer.
int64_t mirb_fopen_c_(const char *name, const int64_t *number, const int64_t *length,
                      const int64_t *mode, const int32_t *slot, int64_t *ierr) {
  const int handle = mirb_fopen_aes(name, to_int(number), *length, to_int(mode), *slot, nullptr);
  *ierr = status(handle);
  return handle;
}

int64_t mirb_fopen_c_aes_(const char *name, const int64_t *number, const int64_t *length,
                          const int64_t *mode, const int32_t *slot, const char *pass_phrase,
                          int64_t *ierr) {
  const int handle =
      mirb_fopen_aes(name, to_int(number), *length, to_int(mode), *slot, pass_phrase);
  *ierr = status(handle);
  return handle;
}

int64_t mirb_reopen_c_(const char *name, const int64_t *number, const int64_t *length,
                       const int64_t *mode, int64_t *ierr) {
  const int handle = mirb_reopen_aes(name, to_int(number), *length, to_int(mode), nullptr);
  *ierr = status(handle);
  return handle;
}

int64_t mirb_reopen_c_aes_(const char *name, const int64_t *number, const int64_t *length,
                           const int64_t *mode, const char *pass_phrase, int64_t *ierr) {
  const int handle = mirb_reopen_aes(name, to_int(number), *length, to_int(mode), pass_phrase);
  *ierr = status(handle);
  return handle;
}

// Sets the caller's handle to -1 once it no longer names an open file, and leaves it alone when
// the close failed but the handle is still open. To find out, it asks for the next open handle
// after h - 1: for h = 3, mirb_nextopen(2) gives 3 only while 3 is open. ierr is taken before that
// question is asked, so it describes the close itself.
void mirbclose_(int64_t *handle, int64_t *ierr) {
  const int h = to_int(handle);
  *ierr = status(mirb_close(h));
  // A handle whose writing failed stays open for another close.
  if (*ierr == 0 || h < 0 || mirb_nextopen(h - 1) != h) *handle = -1;
}

// Unlike mirbclose_, this sets the caller's handle to -1 even when the call fails, so there is no
// second try.
void mirbabandon_(int64_t *handle, int64_t *ierr) {
  *ierr = status(mirb_abandon(to_int(handle)));
  *handle = -1;
}

void mirbfreeall_(void) { free_all_mirb(); }

// ierr and the return value are the same here, 0 or -1; the -1 is not an index into the error
// texts.
int64_t mirb_test_c_(const char *name, int64_t *ierr) {
  *ierr = mirb_test_aes(name, nullptr) ? 0 : -1;
  return *ierr;
}

int64_t mirb_gethandle_c_(const char *name, int64_t *ierr) {
  const int handle = mirb_gethandle(name);
  *ierr = status(handle);
  return handle;
}

int64_t mirbnextopen_(const int64_t *handle, int64_t *ierr) {
  const int result = mirb_nextopen(to_int(handle));
  *ierr = status(result);
  return result;
}

int64_t mirbgetmode_(const int64_t *handle, int64_t *ierr) {
  const int result = mirb_getmode(to_int(handle));
  *ierr = status(result);
  return result;
}

int64_t mirbfilenum_(const int64_t *handle, int64_t *ierr) {
  const int result = mirb_filenum(to_int(handle));
  *ierr = status(result);
  return result;
}

// ---- Navigation and queries -------------------------------------------------------------------

void mirb_cd_c_(const int64_t *handle, const char *path, int64_t *ierr) {
  *ierr = status(mirb_cd(to_int(handle), path));
}

// The buffer must have room for MIRB_FORTRAN_TEXT_SIZE bytes however short the path is expected to
// be. The length leaves out the NUL. A path that had to be cut still gives ierr 0; only the
// printed message tells of it.
void mirb_getpwd_c_(const int64_t *handle, char *buffer, int64_t *length, int64_t *ierr) {
  copy_out("mirb_getpwd_c_", mirb_getpwd(to_int(handle)), buffer, length);
  *ierr = 0;
}

void mirb_getname_c_(const int64_t *handle, char *buffer, int64_t *length, int64_t *ierr) {
  copy_out("mirb_getname_c_", mirb_getname(to_int(handle)), buffer, length);
  *ierr = 0;
}

void mirb_getbasename_c_(const int64_t *handle, char *buffer, int64_t *length, int64_t *ierr) {
  copy_out("mirb_getbasename_c_", mirb_getbasename(to_int(handle)), buffer, length);
  *ierr = 0;
}

void mirb_queryvar_c_(const int64_t *handle, const char *path, int64_t *type_id, int64_t *length,
                      int64_t *file_number, int64_t *ierr) {
  // These start at 0 so that the caller gets defined values even where the lookup sets neither.
  int type = 0, number = 0;
  mirb_queryvar(to_int(handle), path, &type, length, &number);
  *type_id = type;
  *file_number = number;
  *ierr = 0;
}

void mirb_query_c_(const int64_t *handle, const char *path, int64_t *type_id, int64_t *length,
                   int64_t *ierr) {
  query(mirb_query, handle, path, type_id, length, ierr);
}

void mirb_lquery_c_(const int64_t *handle, const char *path, int64_t *type_id, int64_t *length,
                    int64_t *ierr) {
  query(mirb_lquery, handle, path, type_id, length, ierr);
}

void mirb_query_c64_(const int64_t *handle, const char *path, int64_t *type_id, int64_t *length,
                     int64_t *ierr) {
  query(mirb_lquery, handle, path, type_id, length, ierr);
}

// ---- Reading ----------------------------------------------------------------------------------

int64_t mirb_read_c_(const int64_t *handle, const int64_t *type_id, const char *path,
                     const int64_t *offset, const int64_t *count, void *buffer, int64_t *ierr) {
  return read_result(
      mirb_read(to_int(handle), to_int(type_id), path, *offset, *count, buffer), ierr);
}

int64_t mirb_read_c64_(const int64_t *handle, const int64_t *type_id, const char *path,
                       const int64_t *offset, const int64_t *count, void *buffer, int64_t *ierr) {
  // The plain wrapper already takes its offset and count as 64-bit integers, so both names can
  // share one body.
  return mirb_read_c_(handle, type_id, path, offset, count, buffer, ierr);
}

// Reads a link as the link itself, where mirb_read_c_ reads what it leads to.
int64_t mirb_lread_c_(const int64_t *handle, const int64_t *type_id, const char *path,
                      const int64_t *offset, const int64_t *count, void *buffer, int64_t *ierr) {
  return read_result(
      mirb_lread(to_int(handle), to_int(type_id), path, *offset, *count, buffer), ierr);
}

int64_t mirbid2size_(const int64_t *type_id) { return mirb_util_id2size(to_int(type_id)); }

// ---- Writing ----------------------------------------------------------------------------------

void mirb_write_c_(const int64_t *handle, const int64_t *type_id, const char *name,
                   const int64_t *count, const void *data, int64_t *ierr) {
  // A negative count is refused before the library is called. Only ierr tells of it: g_errno keeps
  // its old value, so mirb_perror would not print this error.
  if (*count < 0) {
    *ierr = kErrWrite;
    return;
  }
  // The returned count is dropped. If 6 of 10 elements were written the result would be 6, which
  // is not -1, so only the error number shows the failure.
  error_after([&] { mirb_write(to_int(handle), to_int(type_id), name, *count, data); }, ierr);
}

void mirb_rewrite_c_(const int64_t *handle, const int64_t *type_id, const char *name,
                     const int64_t *offset, const int64_t *count, const void *data,
                     int64_t *ierr) {
  // The same refusal as in mirb_write_c_, again without touching g_errno.
  if (*count < 0) {
    *ierr = kErrWrite;
    return;
  }
  error_after(
      [&] { mirb_rewrite(to_int(handle), to_int(type_id), name, *offset, *count, data); }, ierr);
}

void mirbflush_(const int64_t *handle, int64_t *ierr) {
  *ierr = status(mirb_flush(to_int(handle)));
}

void mirbsync_(const int64_t *handle, int64_t *ierr) {
  *ierr = status(mirb_sync(to_int(handle)));
}

void mirbnextfile_(const int64_t *handle, int64_t *ierr) {
  *ierr = status(mirb_nextfile(to_int(handle)));
}

void mirbsetmaxsize_(const int64_t *handle, const int64_t *size, int64_t *ierr) {
  *ierr = status(mirb_setmaxsize(to_int(handle), *size));
}

int64_t mirb_fsize_c_(const int64_t *handle, int64_t *ierr) {
  const int64_t size = mirb_fsize(to_int(handle));
  *ierr = g_errno;
  return size;
}

// ierr is the library's own result, 0 or 1, and not an error number: 1 stands for any failure,
// including a failed flush of the target after the copy.
void mirb_copydir_c_(const int64_t *source, const char *source_dir, const int64_t *target,
                     const char *target_dir, int64_t *ierr) {
  *ierr = mirb_copydir(to_int(source), source_dir, to_int(target), target_dir);
}

void mirbsetrlevel_(const int64_t *level) { mirb_setreportlevel(to_int(level)); }

}  // extern "C"
