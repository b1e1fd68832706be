// input_guard.h -- keeps output files off the database being converted.
//
// The driver names the open database once per group (guard_inputs); before any output file is
// opened, the framework asks is_input_file. Files are compared by device and inode after
// following symbolic links, so a member reached under another name or through a link is still
// recognised.
#ifndef M2T_TRANSLATE_INPUT_GUARD_H
#define M2T_TRANSLATE_INPUT_GUARD_H

namespace m2t {

// Remembers every member file of the database open under handle (replacing what was
// remembered before).
void guard_inputs(int handle);

// True when path names one of the remembered member files.
bool is_input_file(const char *path);

}  // namespace m2t

#endif  // M2T_TRANSLATE_INPUT_GUARD_H
