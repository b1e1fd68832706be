// encrypted_db.h -- builds an encrypted database file byte by byte (standard widths 8/8/1/1,
// the machine's byte order): a salt before every record, every field one cipher segment, the
// elements of a DATA record one segment after their own salt, symbol tables with a salt before
// their entries and one before their end record.
#ifndef TESTS_SUPPORT_ENCRYPTED_DB_H
#define TESTS_SUPPORT_ENCRYPTED_DB_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "mirb/cipher/cipher.h"

namespace testdb {

class EncryptedFile {
 public:
  struct Variable {
    std::string directory, name;
    int type;
    int64_t offset, count;
  };

  EncryptedFile(const char *pass_phrase, const unsigned char *first_salt) : cipher_(pass_phrase) {
    raw(first_salt, 16);
    cipher_.load_salt(first_salt);
    const unsigned char header[8] = {8, 8, 8, 1, 1, static_cast<unsigned char>(little_endian() ? 1 : 0), 0, 0};
    segment(header, 8);
    head_ = size();
    pointer_record(6, 0);  // patched by finish()
  }

  int64_t size() const { return static_cast<int64_t>(bytes_.size()); }

  // A DATA record of native elements; remembered for the symbol table.
  template <typename T>
  void data(const std::string &directory, const std::string &name, int type,
            const std::vector<T> &values) {
    variables_.push_back({directory, name, type, size(), static_cast<int64_t>(values.size())});
    salt();
    field<int64_t>(8 + 1 + 1 + 1 + static_cast<int64_t>(name.size()) + 16 +
                   static_cast<int64_t>(values.size() * sizeof(T)));
    field<int8_t>(3);
    field<int8_t>(static_cast<int8_t>(type));
    field<uint8_t>(static_cast<uint8_t>(name.size()));
    segment(name.data(), name.size());
    salt();
    segment(values.data(), values.size() * sizeof(T));
  }

  // The table entry of the variable written last claims `count` elements instead (a damaged table).
  void claim_count(int64_t count) { variables_.back().count = count; }

  // One symbol table of every variable, linked from the chain head (rewritten as command 6).
  void finish() {
    int64_t entries = 0;
    for (const Variable &v : variables_)
      entries += (9 + static_cast<int64_t>(v.directory.size())) + (26 + static_cast<int64_t>(v.name.size()));
    const int64_t table = size();
    salt();
    field<int64_t>(9 + 16 + entries + 16 + 17);
    field<int8_t>(5);
    salt();
    for (const Variable &v : variables_) {
      field<int64_t>(9 + static_cast<int64_t>(v.directory.size()));
      field<int8_t>(2);
      segment(v.directory.data(), v.directory.size());
      field<int64_t>(26 + static_cast<int64_t>(v.name.size()));
      field<int8_t>(4);
      segment(v.name.data(), v.name.size());
      field<int8_t>(static_cast<int8_t>(v.type));
      field<int64_t>(v.offset);
      field<int64_t>(v.count);
    }
    pointer_record(6, 0);  // its salt is the one before the end record
    // Rewrite the head (salt, 8 + 1 + 8 bytes) with the table's position: made at the end, then
    // moved over the old one.
    const size_t end = bytes_.size();
    pointer_record(6, table);
    std::copy(bytes_.begin() + static_cast<long>(end), bytes_.end(), bytes_.begin() + head_);
    bytes_.resize(end);
  }

  void save(const std::string &path) const {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(bytes_.data()), static_cast<std::streamsize>(bytes_.size()));
  }

 private:
  static bool little_endian() {
    const int one = 1;
    return *reinterpret_cast<const unsigned char *>(&one) == 1;
  }
  void raw(const void *data, size_t n) {
    const size_t at = bytes_.size();
    bytes_.resize(at + n);
    std::memcpy(bytes_.data() + at, data, n);
  }
  void salt() {
    unsigned char s[16];
    cipher_.next_salt(s);
    raw(s, 16);
  }
  void segment(const void *data, size_t n) {
    std::vector<unsigned char> copy(static_cast<const unsigned char *>(data),
                                    static_cast<const unsigned char *>(data) + n);
    cipher_.encipher(copy.data(), n);
    raw(copy.data(), n);
  }
  template <typename T>
  void field(T value) {
    segment(&value, sizeof value);
  }
  void pointer_record(int command, int64_t next) {
    salt();
    field<int64_t>(17);
    field<int8_t>(static_cast<int8_t>(command));
    field<int64_t>(next);
  }

  mirb::Cipher cipher_;
  std::vector<unsigned char> bytes_;
  std::vector<Variable> variables_;
  int64_t head_ = 0;
};

}  // namespace testdb

#endif
