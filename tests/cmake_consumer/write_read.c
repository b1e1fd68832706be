/* write_read.c -- writes a variable into a new database in the current directory and reads it
 * back through the installed library; exit status 0 when the values come back as written. */
#include <mirb.h>
#include <stdio.h>

int main(void) {
  const int32_t written[3] = {7, -8, 9};
  int32_t read_back[3] = {0, 0, 0};
  int handle = mirb_open("consumer_db", MIRB_WRITEONLY);
  if (handle < 0 || mirb_cd(handle, "/run") != 1 || mirb_write(handle, 12, "ids", 3, written) != 3 ||
      mirb_close(handle) != 1)
    return 1;
  handle = mirb_open("consumer_db", MIRB_READONLY);
  if (handle < 0 || mirb_read(handle, 12, "/run/ids", 0, 3, read_back) != 3) return 1;
  mirb_close(handle);
  for (int i = 0; i < 3; ++i)
    if (read_back[i] != written[i]) return 1;
  puts("mirb consumer: values read back as written");
  return 0;
}
