// children.h -- the entries of one directory: node numbers sorted by the nodes' names.
//
// A directory refers to its array by a 32-bit number (ChildRef, 0 until its first entry). The
// array holds the node numbers in ascending strcmp order of their names, followed by a short
// sorted run of entries that came out of order: an entry greater than every other is appended,
// any other goes into the run (in a directory of fewer than 64 entries straight into its place),
// and the run is merged into the array when it holds more than about the square root of the
// entries, or when the entries are listed. Filling a directory in
// ascending order therefore costs O(1) per entry, in any order at most O(sqrt n). Every
// insertion or removal changes the array's generation, which ends the listings in progress.
#ifndef MIRB_INDEX_CHILDREN_H
#define MIRB_INDEX_CHILDREN_H

#include <cstddef>
#include <cstdint>

namespace mirb {

class ChildRef {
 public:
  // The node number of the entry named by `length` characters of `key`, or 0; then, when asked,
  // *place tells where the name belongs (for insert, before the directory changes).
  uint32_t find(const char *key, size_t length, uint32_t *place = nullptr) const;
  // Enters the node `node`, whose name no entry has yet, at the place that find gave for its
  // name (kUnknownPlace: the place is searched).
  static constexpr uint32_t kUnknownPlace = UINT32_MAX;
  void insert(uint32_t node, uint32_t place = kUnknownPlace);
  // Enters the node `node`, whose name is above the name of every entry (the caller knows it
  // from the order it enters names in; it is not checked).
  void append(uint32_t node);
  // Makes room for `count` entries in all, so that a directory filled to that size grows once.
  void reserve(uint32_t count);
  // Takes the entry `node` out (no change when it is none of them).
  void remove(uint32_t node);
  // All node numbers in name order (*count of them; null for none).
  const uint32_t *sorted(uint32_t *count) const;
  uint32_t size() const;
  uint16_t generation() const;
  // Gives the array back; the directory has no entries then.
  void release();

  explicit operator bool() const { return number_ != 0; }

 private:
  uint32_t number_;
};

// Releases every directory's array (end of process).
void release_child_arrays();

}  // namespace mirb

#endif
