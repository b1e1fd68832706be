// writer_state.h -- the writer part of a handle: the bytes on their way into the write file, the
// variable being written, and what the next symbol table and the next member depend on.
#ifndef MIRB_WRITE_WRITER_STATE_H
#define MIRB_WRITE_WRITER_STATE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirb {

struct MIRBTable;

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

// The variables that became dirty since the handle's last complete table, so that a table lists
// just those instead of walking the index.
struct NewEntries {
  std::vector<MIRBTable *> variables;
  bool complete = true;  // false once a variable could not be noted: the next table walks
};

struct MIRBWriter {
  WriteStream write_stream;          // the writer's own state of the write file
  MIRBTable *var_written = nullptr;  // last variable written with a name
  std::string last_written_dir = "/";
  int var_open = 0;
  int var_sealed = 0;  // the variable being written takes no more elements (an append failed)
  int dir_changed = 0;
  int64_t pending_symbol_bytes = 0;
  int64_t max_size = kDefaultMaxSize;
  NewEntries new_entries;
};

}  // namespace mirb

#endif
