// mutation_driver -- runs a fuzz target without libFuzzer: feeds it every seed file of the given
// directories, then a fixed number of deterministic mutations of them, shared out over the seeds
// in turn (bit flips, byte overwrites with boundary values, cuts, duplicated slices).
//
//   <target>_mutations MUTATIONS DIR...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Holds all seeds in memory, replays them unchanged through the linked fuzz target, then feeds it
// mutated copies. Each mutation starts from a fresh copy of a seed, so edits never pile up across
// runs. One generator is passed through the whole loop, so an input depends on the seeds, their
// order and the draws before it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

std::vector<Bytes> read_seeds(int count, char **dirs) {
  std::vector<std::filesystem::path> paths;
  for (int i = 0; i < count; ++i)
    for (const auto &entry : std::filesystem::directory_iterator(dirs[i]))
      if (entry.is_regular_file()) paths.push_back(entry.path());
  // Directory iteration order is unspecified; sorting keeps seed indices, and so the mutations,
  // repeatable.
  std::sort(paths.begin(), paths.end());
  std::vector<Bytes> seeds;
  for (const auto &path : paths) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened still adds an empty seed.
    seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return seeds;
}

void mutate(Bytes &bytes, std::mt19937_64 &random) {
  static const uint8_t kBoundary[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x05, 0x06, 0x0B};
  const int edits = 1 + static_cast<int>(random() % 4);
  // A cut at offset 0 empties the input, and the modulo below needs a nonzero size, so editing
  // stops there.
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    const size_t at = random() % bytes.size();
    switch (random() % 4) {
      case 0: bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8)); break;
      case 1: bytes[at] = kBoundary[random() % sizeof kBoundary]; break;
      case 2: bytes.resize(at); break;
      default: {
        // Clipped to the bytes left: size 10, at 7 and a draw of 20 give 3.
        const size_t length = std::min<size_t>(random() % 32, bytes.size() - at);
        // Copied first because insert must not be given iterators into the vector it grows.
        const Bytes slice(bytes.begin() + static_cast<long>(at),
                          bytes.begin() + static_cast<long>(at + length));
        bytes.insert(bytes.begin() + static_cast<long>(random() % bytes.size()), slice.begin(),
                     slice.end());
      }
    }
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s MUTATIONS DIR...\n", argv[0]);
    return 2;
  }
  const long mutations = std::atol(argv[1]);
  const std::vector<Bytes> seeds = read_seeds(argc - 2, argv + 2);
  if (seeds.empty()) {
    std::fprintf(stderr, "%s: no seeds\n", argv[0]);
    return 1;
  }
  for (const Bytes &seed : seeds) LLVMFuzzerTestOneInput(seed.data(), seed.size());
  std::mt19937_64 random(12345);
  for (long m = 0; m < mutations; ++m) {
    // With 3 seeds, mutation 4 takes seed 1.
    Bytes bytes = seeds[static_cast<size_t>(m) % seeds.size()];
    mutate(bytes, random);
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
  }
  std::fprintf(stderr, "%zu seeds and %ld mutations run\n", seeds.size(), mutations);
  return 0;
}
