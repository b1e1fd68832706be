/* A C program that calls every entry point of mirb.h: it must compile as C against the installed
 * header and link against the installed library. It opens nothing that exists, so every call
 * takes its failure path; only linking and the C interface are checked here, with the header's
 * named constants (error numbers, type ids, open modes, version). The Fortran header must compile
 * as C too, and its entry points link from the same library. */
#include <mirb.h>
#include <mirb_fortran.h>
#include <stdio.h>

int main(void) {
  char name[64];
  char *names[1] = {"/nonexistent/db"};
  /* String literals are read-only: the library must not drop the '/' by writing into them. */
  char *slashed[2] = {"/nonexistent/db/", 0};
  int type_id = 0, file_number = 0, count = 0;
  int64_t length = 0;
  unsigned char salt[16];
  MIRBDir *dir;

  if (mirb_version_number() != MIRB_VERSION_NUMBER) return 1;
  mirb_setreportlevel(0);
  if (mirb_open_many(names, 1) != -1 || *_mirb_errno() != MIRB_ERR_DIRECTORY) return 1;
  if (mirb_open_many_aes(names, 1, 0) != -1) return 1;
  if (mirb_open_many(slashed, 1) != -1 || *_mirb_errno() != MIRB_ERR_DIRECTORY) return 1;
  if (mirb_open_many(slashed, 2) != -1 || *_mirb_errno() != MIRB_ERR_OPEN) return 1;
  if (mirb_open("/nonexistent/db", MIRB_READONLY) != -1) return 1;
  if (mirb_open("/nonexistent/db", MIRB_APPEND + 1) != -1 || *_mirb_errno() != MIRB_ERR_OPEN)
    return 1;
  (void)mirb_open_aes("/nonexistent/db", READONLY, 0);
  (void)mirb_open_salt("/nonexistent/db", READONLY, 0, salt);
  if (mirb_close(5) != -1) return 1;
  if (mirb_abandon(5) != -1 || *_mirb_errno() != MIRB_ERR_CLOSE) return 1;
  if (mirb_nextopen(-1) != -1) return 1;
  if (mirb_getmode(0) != -1 || *_mirb_errno() != MIRB_ERR_HANDLE) return 1;
  if (mirb_gethandle("db") != -1) return 1;
  if (mirb_cd(0, "/") != -1) return 1;
  (void)mirb_getpwd(0);
  dir = mirb_opendir(0, "/");
  mirb_readdir(dir, name, &type_id, &length, &file_number);
  mirb_closedir(dir);
  mirb_queryvar(0, "/x", &type_id, &length, &file_number);
  mirb_query(0, "/x", &type_id, &length);
  mirb_lquery(0, "/x", &type_id, &length);
  if (mirb_varfile(0, "/x", name, sizeof name, &length) != -1 || *_mirb_errno() != MIRB_ERR_HANDLE)
    return 1;
  if (mirb_lvarfile(0, "/x", 0, 0, 0) != -1) return 1;
  if (mirb_read(0, MIRB_INT, "/x", 0, 1, &count) != -1) return 1;
  if (mirb_lread(0, 12, "/x", 0, 1, &count) != -1) return 1;
  (void)mirb_getname(0);
  (void)mirb_getbasename(0);
  (void)mirb_filenum(0);
  (void)mirb_fsize(0);
  (void)mirb_totalmemory(0);
  (void)mirb_util_countdir(0, "/", &count);
  (void)*_mirb_errno();
  mirb_perror("every_function");
  if (mirb_util_id2size(MIRB_I4) != 4 || mirb_util_id2kind(MIRB_R4) != 18 ||
      mirb_util_db2sg(MIRB_I8) != MIRB_I4 || mirb_util_id2size(MIRB_DOUBLE_PRECISION) != 8 ||
      mirb_util_id2size(MIRB_LINK) != 1)
    return 1;
  (void)mirb_write(0, 12, "x", 1, &count);
  (void)mirb_flush(0);
  (void)mirb_sync(0);
  (void)mirb_setmaxsize(0, 1000);
  (void)mirb_nextfile(0);
  (void)mirb_copydir(0, "/", 1, "/");
  (void)mirb_rewrite(0, 12, "/x", 0, 1, &count);
  (void)mirb_truncate("/nonexistent/db", 0, 0);
  (void)mirb_truncate_aes("/nonexistent/db", 0, 0, 0);
  (void)mirb_fopen("/nonexistent/db", 0, 0, READONLY, -1);
  (void)mirb_fopen_aes("/nonexistent/db", 0, 0, READONLY, -1, 0);
  (void)mirb_reopen("/nonexistent/db", 0, 0, READONLY);
  (void)mirb_reopen_aes("/nonexistent/db", 0, 0, READONLY, 0);
  (void)mirb_test("/nonexistent/db");
  if (mirb_test_aes("/nonexistent/db", 0) != 0 || *_mirb_errno() != MIRB_NO_ERROR) return 1;
  get_salt(salt);
  get_salt_(salt);
  GET_SALT(salt);
  {
    const int64_t real4 = 9, no_handle = 0;
    int64_t ierr = 0;
    if (mirbid2size_(&real4) != 4) return 1;
    mirbflush_(&no_handle, &ierr);
    if (ierr != MIRB_ERR_HANDLE) return 1;
  }
  free_all_fdirs();
  free_all_mirb();
  puts("every entry point linked");
  return 0;
}
