// names.h -- the process-wide store of entry names: every distinct name once, at its own length.
//
// A tree node refers to its name by a 32-bit number. The same names recur in every state
// directory of a database (and in every database of a run), so each is kept once: texts are
// carved NUL-terminated from 64 KiB blocks that never move, and a hash table finds a text's
// number again. Released only with the node pool (free_all_tables).
#ifndef MIRB_INDEX_NAMES_H
#define MIRB_INDEX_NAMES_H

#include <cstddef>
#include <cstdint>

namespace mirb {

// The number of the name `text` of `length` characters (at most 63, no NUL among them), stored
// now if it is new.
uint32_t intern_name(const char *text, size_t length);
// The NUL-terminated text of a number that intern_name gave; valid until release_names. A number
// is the block (of kNameBlock bytes) times kNameBlock plus the offset in it.
constexpr uint32_t kNameBlock = 1u << 16;
extern char *const *name_blocks;  // the store's blocks by number
inline const char *name_text(uint32_t name) {
  return name_blocks[name / kNameBlock] + name % kNameBlock;
}
// Forgets every name.
void release_names();

}  // namespace mirb

#endif
