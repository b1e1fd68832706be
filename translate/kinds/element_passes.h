// element_passes.h -- the translator shared by the element-result files (elout, eloutdet): one
// file for several element kinds, each a subdirectory of the result directory with its own
// metadata and numbered states, written state by state with the kinds interleaved.
//
// The kinds come in groups (solid, thick shell, beam, shell, ...). A group has one place in each
// state pass and one legend call; where a group has several kinds (a plain one and one with
// history variables), the first that is still active takes the group's place. The translator:
//
//   1. finds the kinds present (a kind is present when its directory exists);
//   2. makes each present kind's writer in its metadata directory, by rank within its group and
//      then group by group (all plain kinds before the history kinds); the last kind so visited
//      gives the title lines. A kind without metadata has its writer made, its title read and
//      its legend called in its own directory, which holds no such texts: they come out empty;
//   3. without any kind present returns silently; otherwise prints the progress line and opens
//      the file;
//   4. writes the title and one legend call per group that has a present kind (its first
//      present kind's legend), closing the legend block with the last of them;
//   5. runs state passes t = 1, 2, ...: in each group the first active kind's writer appends state
//      t; a writer that fails makes its kind inactive, and then (in a later pass) the group's
//      next kind takes over. The passes end when no kind is active;
//   6. reports the highest state number any writer wrote.
#ifndef M2T_TRANSLATE_KINDS_ELEMENT_PASSES_H
#define M2T_TRANSLATE_KINDS_ELEMENT_PASSES_H

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "translate/outfile.h"

namespace m2t {

// Appends one kind's blocks to the file, state by state.
class KindWriter {
 public:
  virtual ~KindWriter() = default;
  // Appends state number `state`; false when the kind has no such state or a mandatory variable
  // of it is missing or short (lines already written stay in the file).
  virtual bool write(OutputFile &out, int state) = 0;
};

// A writer made of a record (the kind's texts and arrays, kept from state to state) and the
// function that writes one state with it: bool write(file, handle, state, record).
template <auto Write, class Record>
class RecordWriter final : public KindWriter {
 public:
  RecordWriter(int handle, Record record) : handle_(handle), record_(std::move(record)) {}
  bool write(OutputFile &out, int state) override { return Write(out, handle_, state, record_); }

 private:
  int handle_;
  Record record_;
};

template <auto Write, class Record>
std::unique_ptr<KindWriter> make_writer(int handle, Record &&record) {
  using R = std::remove_cvref_t<Record>;
  return std::make_unique<RecordWriter<Write, R>>(handle, std::forward<Record>(record));
}

// One element kind: its directory and how its writer is made. make is called with the kind's
// metadata directory (without one, the kind directory) as the current directory and reads there
// what the writer needs.
struct ElementKind {
  const char *dir;  // "/elout/solid"
  std::function<std::unique_ptr<KindWriter>(int handle)> make;
};

// The kinds that share one place in every state and one legend call, in order of preference.
using KindGroup = std::vector<ElementKind>;

// An element-result file: its directory, its progress line, its file name and its groups in the
// order of writing within a state.
struct ElementFile {
  const char *root;      // "/elout"
  const char *progress;  // "Extracting ELOUT data"
  const char *file_name;
  std::vector<KindGroup> groups;
};

// Writes the file (see above); returns 0.
int translate_element_file(int handle, const ElementFile &file);

}  // namespace m2t

#endif  // M2T_TRANSLATE_KINDS_ELEMENT_PASSES_H
