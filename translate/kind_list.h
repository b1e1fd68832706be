// kind_list.h -- the description of every kind of translate/kinds/kinds.def, by row.
//
// KindRow names a row (KindRow::glstat); kind_info gives its description, which the framework
// walks by: the directory, the file names, the progress line, how the states are found and what
// a failed mandatory read does.
#ifndef M2T_TRANSLATE_KIND_LIST_H
#define M2T_TRANSLATE_KIND_LIST_H

#include <cstddef>
#include <iterator>

namespace m2t {

// How a kind's states are found.
enum class StatesBy {
  listing,  // the state directories of the kind directory, in numeric order
  number,   // d000001 .. up to a count the metadata gives
};
// What a state whose mandatory read fails does to the walk.
enum class FailedRead {
  ends_walk,    // the states after it are not converted
  skips_state,  // it is left out and the walk goes on
};

struct KindInfo {
  const char *row;
  const char *dir;
  const char *files;
  const char *progress;
  StatesBy states;
  FailedRead failed_read;
};

enum class KindRow : size_t {
#define M2T_KIND(row, translator, source, dir, files, progress, states, failed_read) row,
#include "translate/kinds/kinds.def"
#undef M2T_KIND
};

inline constexpr KindInfo kKindList[] = {
#define M2T_KIND(row, translator, source, dir, files, progress, states, failed_read) \
  {#row, dir, files, progress, StatesBy::states, FailedRead::failed_read},
#include "translate/kinds/kinds.def"
#undef M2T_KIND
};

inline constexpr size_t kKindCount = std::size(kKindList);

constexpr const KindInfo &kind_info(KindRow row) { return kKindList[static_cast<size_t>(row)]; }

}  // namespace m2t

#endif  // M2T_TRANSLATE_KIND_LIST_H
