// mutation_driver -- runs the fuzz target without libFuzzer: builds seed databases (several widths,
// both byte orders, links, several tables), then feeds the target each seed and a fixed number of
// deterministic mutations of it (bit flips, byte overwrites with boundary values, cuts, and
// duplicated slices).
//
//   mutation_driver [MUTATIONS_PER_SEED]   (default 2000)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/support/raw_db.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

std::vector<unsigned char> seed(testdb::Widths w) {
  testdb::RawFile f(w);
  f.header();
  int64_t pointer = f.head();
  f.cd("/");
  int64_t a = f.data_of<int32_t>("a", 3, {1, -2, 3});
  int64_t b = f.data_of<double>("b", 10, {0.5, 1e300});
  std::string target = "../d/a";
  int64_t l = f.data("l", 11, target.data(), target.size());
  f.link(pointer, f.begin_table());
  f.entry_cd("/d");
  f.entry_variable("a", 3, a, 3);
  f.entry_cd("/e/f");
  f.entry_variable("b", 10, b, 2);
  f.entry_cd("..");
  f.entry_variable("l", 11, l, static_cast<int64_t>(target.size()));
  f.entry_skip(3);
  pointer = f.end_table();
  int64_t c = f.data_of<int16_t>("c", 2, {7});
  f.link(pointer, f.begin_table());
  f.entry_cd("/d");
  f.entry_variable("c", 2, c, 1);
  f.end_table();
  return f.bytes();
}

}  // namespace

int main(int argc, char **argv) {
  const int mutations = argc > 1 ? std::atoi(argv[1]) : 2000;
  const std::vector<std::vector<unsigned char>> seeds = {
      seed({8, 8, 1, 1, true}), seed({4, 4, 1, 1, false}), seed({2, 4, 1, 2, true}),
      seed({1, 3, 2, 8, false}),
  };
  std::mt19937_64 random(12345);
  const unsigned char boundary[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x05, 0x06, 0x0B};
  long runs = 0;
  for (const auto &original : seeds) {
    LLVMFuzzerTestOneInput(original.data(), original.size());
    ++runs;
    for (int m = 0; m < mutations; ++m) {
      std::vector<unsigned char> bytes = original;
      int edits = 1 + static_cast<int>(random() % 4);
      for (int e = 0; e < edits && !bytes.empty(); ++e) {
        size_t at = random() % bytes.size();
        switch (random() % 4) {
          case 0: bytes[at] ^= static_cast<unsigned char>(1u << (random() % 8)); break;
          case 1: bytes[at] = boundary[random() % sizeof boundary]; break;
          case 2: bytes.resize(at); break;
          default: {
            size_t length = std::min<size_t>(random() % 32, bytes.size() - at);
            std::vector<unsigned char> slice(bytes.begin() + static_cast<long>(at),
                                             bytes.begin() + static_cast<long>(at + length));
            bytes.insert(bytes.begin() + static_cast<long>(random() % bytes.size()), slice.begin(),
                         slice.end());
          }
        }
      }
      LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
      ++runs;
    }
  }
  std::printf("%ld inputs run\n", runs);
  return 0;
}
