// read_values.h -- typed reads of database variables for the translators.
//
// Each read asks the library for elements converted to the C++ type given (char: characters,
// int32_t, int64_t, float, double) and succeeds only when exactly the count asked for came back;
// anything else is treated as a missing variable. All of them go through read_elements, which
// also reports a read that the file could not deliver (read_errors.h) and is where an
// interrupted run ends (interrupt.h).
//
// Arrays whose length changes from state to state go into an ArrayBuffer, which a translator
// keeps for its whole run: it grows when a state needs more and never shrinks, so the state loop
// allocates nothing once the largest state has been seen.
//
//   ArrayBuffer<float> stress;
//   if (!read_array(handle, "stress", 6 * n, stress)) return false;  // absent or short
//   out.print("%12.4E\n", stress[i]);
#ifndef M2T_TRANSLATE_READ_VALUES_H
#define M2T_TRANSLATE_READ_VALUES_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <type_traits>

#include "mirb/mirb.h"

namespace m2t {

// The library's type id for reading into T.
template <class T>
constexpr int type_id_of() {
  if constexpr (std::is_same_v<T, char>)
    return 1;  // I*1 characters
  else if constexpr (std::is_same_v<T, int32_t>)
    return 12;  // int
  else if constexpr (std::is_same_v<T, int64_t>)
    return 14;  // long
  else if constexpr (std::is_same_v<T, float>)
    return 18;  // float
  else {
    static_assert(std::is_same_v<T, double>, "no type id for this element type");
    return 19;  // double
  }
}

// Reads elements offset .. offset+count-1 of `name` converted to type_id into buffer, as
// mirb_read does, and gives its result. When fewer came back than the variable holds because its
// member file could not deliver them, the fault is reported; a variable that is absent or shorter
// than asked is not.
int64_t read_elements(int handle, int type_id, const char *name, int64_t offset, int64_t count,
                      void *buffer);

// Reads elements 0 .. count-1 of `name` into values; true when all count of them were read.
// A null `values` for a count above 0 (a buffer that could not be made) reads nothing and gives
// false.
template <class T>
bool read_values(int handle, const char *name, T *values, int64_t count) {
  if (!values && count > 0) return false;
  return read_elements(handle, type_id_of<T>(), name, 0, count, values) == count;
}

// Reads the first element of `name`; true when it was read.
template <class T>
bool read_value(int handle, const char *name, T &value) {
  return read_values(handle, name, &value, 1);
}

// Element count of the variable `name`, or -1 when it is absent, a directory, or counted by a
// damaged index far beyond the end of its file.
int64_t variable_length(int handle, const char *name);

// True when `name` holds at least `count` elements of T that the file really has: its length says
// so and its element count - 1 can be read. A length taken from a damaged symbol table can claim
// far more than the file holds; this is asked before a buffer grows for it.
template <class T>
bool holds(int handle, const char *name, int64_t count) {
  T last;
  return count <= 0 ? variable_length(handle, name) >= 0
                    : variable_length(handle, name) >= count &&
                          read_elements(handle, type_id_of<T>(), name, count - 1, 1, &last) == 1;
}

// A buffer of values that grows and never shrinks. Its contents after resize() are unspecified:
// the next read fills them.
template <class T>
class ArrayBuffer {
 public:
  // More values than one allocation can hold.
  static constexpr size_t kMaxValues = static_cast<size_t>(PTRDIFF_MAX) / sizeof(T);

  // Makes the buffer hold n values, growing its storage when it is too small. When n values
  // cannot be held (beyond kMaxValues, or memory ran out) the buffer holds none and the result is
  // null, which read_values takes as a failed read.
  T *resize(size_t n) {
    if (n > capacity_) {
      T *grown = n > kMaxValues ? nullptr : new (std::nothrow) T[n];
      if (!grown) {
        size_ = 0;
        return nullptr;
      }
      data_.reset(grown);
      capacity_ = n;
    }
    size_ = n;
    return data_.get();
  }

  T *data() { return data_.get(); }
  const T *data() const { return data_.get(); }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T &operator[](size_t i) { return data_[i]; }
  const T &operator[](size_t i) const { return data_[i]; }
  T *begin() { return data_.get(); }
  T *end() { return data_.get() + size_; }
  const T *begin() const { return data_.get(); }
  const T *end() const { return data_.get() + size_; }
  std::span<const T> span() const { return {data_.get(), size_}; }

 private:
  std::unique_ptr<T[]> data_;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

// Reads elements 0 .. count-1 of `name` into buffer, which then holds count values. False when
// count is negative, or when fewer elements came back than asked: the variable is absent or
// short (the buffer's contents are then not to be used). A count of 0 reads nothing and
// succeeds, whether or not the variable is there, as mirb_read does. The buffer grows only for a
// variable that holds the count asked (see holds), so a count taken from damaged metadata, or a
// length that a damaged table claims, never allocates beyond the data.
template <class T>
bool read_array(int handle, const char *name, int64_t count, ArrayBuffer<T> &buffer) {
  if (count < 0) return false;
  if (count == 0) {
    buffer.resize(0);
    return true;
  }
  if (static_cast<uint64_t>(count) > buffer.capacity() && !holds<T>(handle, name, count))
    return false;
  return read_values(handle, name, buffer.resize(static_cast<size_t>(count)), count);
}

// Reads the whole variable `name` (its length from a query) into buffer. False when it is
// absent or the read came back short.
template <class T>
bool read_array(int handle, const char *name, ArrayBuffer<T> &buffer) {
  const int64_t length = variable_length(handle, name);
  return length >= 0 && read_array(handle, name, length, buffer);
}

// The path of a variable below a directory the caller names, so that it is read without
// changing the handle's current directory:
//
//   PathIn metadata("/glstat/metadata");
//   read_text(handle, metadata["title"], 80);
//
// The text stays valid until the next call; its storage is reused.
class PathIn {
 public:
  explicit PathIn(const char *dir) : dir_(dir) {}
  const char *operator[](const char *name) {
    path_.assign(dir_);
    if (path_.empty() || path_.back() != '/') path_.push_back('/');
    path_.append(name);
    return path_.c_str();
  }

 private:
  std::string dir_;
  std::string path_;
};

// Reads up to `length` characters of `name`; the text ends at the last character read or at an
// earlier NUL byte. A missing variable gives an empty text.
std::string read_text(int handle, const char *name, int64_t length);

}  // namespace m2t

#endif  // M2T_TRANSLATE_READ_VALUES_H
