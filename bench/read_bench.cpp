// read_bench -- opening a large index and reading a large variable, against plain stdio.
//
//   read_bench [DIR]   (default: a fresh directory under /tmp, removed at the end)
//   read_bench --glstat FILE [STATES]
//                      writes FILE: a glstat database of STATES (default 100,000) output times
//                      with the library's writer, for profiling a conversion (m2t FILE glstat)
//
// 1. A database of 1,000,000 variables (50,000 state directories of 20 variables, one symbol table
//    per state): time of mirb_open_many and resident memory per index entry.
// 2. A 10,000,000-element R*4 variable read as float (type 18, no conversion) and as double
//    (type 19, converted on the way): throughput against fread of the same bytes.
// 3. The same variable in an encrypted file, read as type 18, against the plain file's read.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/process_measures.h"
#include "mirb/mirb.h"
#include "tests/support/encrypted_db.h"
#include "tests/support/fixture.h"
#include "tests/support/raw_db.h"
#include "tests/support/temp_dir.h"

namespace {

using bench::Clock;
using bench::resident_kib;
using bench::seconds_since;

// Each state's data records come before its symbol table, because a table entry needs the offset
// that data_of returned. The tables form a chain: pointer holds what head() or the previous
// end_table() returned, and link() ties it to the table just begun.
void write_index_database(const std::string &path, int states, int per_state) {
  testdb::RawFile f;
  f.header();
  int64_t pointer = f.head();
  // One slot per variable, overwritten by each state, so a state's table must be finished before
  // the next state's data is added.
  std::vector<int64_t> offsets(static_cast<size_t>(per_state));
  char dir[32], name[16];
  for (int s = 1; s <= states; ++s) {
    std::snprintf(dir, sizeof dir, "/d%6.6d", s);
    f.cd(dir);
    for (int v = 0; v < per_state; ++v) {
      std::snprintf(name, sizeof name, "v%02d", v);
      offsets[static_cast<size_t>(v)] = f.data_of<float>(name, 9, {static_cast<float>(s)});
    }
    f.link(pointer, f.begin_table());
    f.entry_cd(dir);
    for (int v = 0; v < per_state; ++v) {
      std::snprintf(name, sizeof name, "v%02d", v);
      f.entry_variable(name, 9, offsets[static_cast<size_t>(v)], 1);
    }
    // Kept for the next state's link(); the value from the last state is never linked, which ends
    // the chain.
    pointer = f.end_table();
  }
  f.save(path);
}

// A glstat directory with the variables its translator reads, one state per output time.
int write_glstat_database(const char *path, int states) {
  const int h = mirb_open(path, WRITEONLY);
  if (h < 0) return 1;
  bool ok = true;
  // The three writers put the call to the left of && ok, so the write is still attempted after a
  // failure, while ok, once false, stays false.
  auto text = [&](const char *name, const std::string &value) {
    ok = mirb_write(h, 1, name, static_cast<int64_t>(value.size()), value.data()) ==
             static_cast<int64_t>(value.size()) && ok;
  };
  auto ints = [&](const char *name, std::vector<int32_t> values) {
    ok = mirb_write(h, 12, name, static_cast<int64_t>(values.size()), values.data()) ==
             static_cast<int64_t>(values.size()) && ok;
  };
  auto reals = [&](const char *name, std::vector<float> values) {
    ok = mirb_write(h, 18, name, static_cast<int64_t>(values.size()), values.data()) ==
             static_cast<int64_t>(values.size()) && ok;
  };
  ok = mirb_cd(h, "/glstat/metadata") == 1;
  text("title", "read_bench glstat");
  text("date", "2024-01-15");
  text("version", "bench");
  text("revision", "1");
  // The empty names hold places: discrete is the 14th name counting from 1, the number written to
  // ts_eltype below.
  text("element_types", "solid,beam,shell,thick shell,,,,,,,,,,discrete");
  char dir[32];
  for (int s = 1; s <= states && ok; ++s) {
    std::snprintf(dir, sizeof dir, "/glstat/d%6.6d", s);
    // Plain assignment hides no earlier failure, since the loop condition has just found ok true.
    ok = mirb_cd(h, dir) == 1;
    // One value per state fills nearly all the real variables: state 1 gives 0.0001, state 100,000
    // gives about 10.
    const float t = 1e-4f * static_cast<float>(s);
    ints("cycle", {s * 10});
    ints("ts_eltype", {14});
    ints("ts_element", {12});
    for (const char *name : {"time", "time_step", "kinetic_energy", "internal_energy",
                             "hourglass_energy", "system_damping_energy",
                             "sliding_interface_energy", "external_work", "total_energy",
                             "energy_ratio", "global_x_velocity", "global_y_velocity",
                             "global_z_velocity", "added_mass", "percent_increase", "total_mass",
                             "x_mass_center", "y_mass_center", "z_mass_center"})
      reals(name, {t});
    reals("stonewall_energy", {t, t});
    ints("number_of_nodes", {1331});
    ints("number_of_elements", {1000});
    ints("nzc", {812});
    reals("inertia_tensor", {t, 0, 0, 0, t, 0, 0, 0, t});
    reals("principal_inertias", {t, t, t});
    reals("principal_directions", {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // Flushes after states 1000, 2000 and so on; a last partial thousand is left to mirb_close.
    if (s % 1000 == 0) ok = mirb_flush(h) == 0 && ok;
  }
  // The close comes first in the expression so that the handle is closed even when a write has
  // failed.
  ok = mirb_close(h) == 1 && ok;
  if (!ok) mirb_perror(path);
  return ok ? 0 : 1;
}

// Runs body the given number of times and returns the shortest time in seconds, which is the run
// least disturbed by other activity. Whatever body does counts, so buffers are allocated outside
// it. With runs of 0 the result is the starting 1e30.
template <typename F>
double best_of(int runs, F &&body) {
  double best = 1e30;
  for (int i = 0; i < runs; ++i) {
    auto start = Clock::now();
    body();
    best = std::min(best, seconds_since(start));
  }
  return best;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 2 && std::string(argv[1]) == "--glstat")
    return write_glstat_database(argv[2], argc > 3 ? std::atoi(argv[3]) : 100000);
  testdb::TempDir scratch;
  std::string dir = argc > 1 ? argv[1] : scratch.path();

  // 1. The index.
  const int states = 50000, per_state = 20;
  const double entries = static_cast<double>(states) * per_state;
  std::string index_db = dir + "/index.mirb";
  write_index_database(index_db, states, per_state);
  // Read after the builder has returned and destroyed its RawFile, and directly before the open,
  // so that the difference from the later reading reflects the open.
  long before = resident_kib();
  auto start = Clock::now();
  int h = testdb::open_one(index_db);
  double load = seconds_since(start);
  long after = resident_kib();
  if (h < 0) {
    std::fprintf(stderr, "open failed\n");
    return 1;
  }
  std::printf("index: %.0f variables in %d directories\n", entries, states);
  std::printf("  load time            %8.3f s  (%.0f ns per entry)\n", load, load * 1e9 / entries);
  // The readings are in KiB: a growth of 102,400 prints as 100.0 MiB and, over 1,000,000 entries,
  // 105 bytes each.
  std::printf("  resident memory      %8.1f MiB (%.0f bytes per entry)\n", (after - before) / 1024.0,
              (after - before) * 1024.0 / entries);
  mirb_close(h);

  // 2. The large variable.
  const int64_t n = 10000000;
  std::vector<float> values(static_cast<size_t>(n));  // the variable, plain and encrypted
  // Every value is exact in a float, because i stays below 2^24 and halving loses no bits; the
  // equality test after the encrypted read relies on this.
  for (int64_t i = 0; i < n; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i) * 0.5f;
  std::string big_db = dir + "/big.mirb";
  {
    testdb::RawFile f;
    f.header();
    int64_t pointer = f.head();
    int64_t at = f.data_of<float>("x", 9, values);
    f.link(pointer, f.begin_table());
    f.entry_cd("/");
    f.entry_variable("x", 9, at, n);
    f.end_table();
    f.save(big_db);
  }
  h = testdb::open_one(big_db);
  std::vector<float> floats(static_cast<size_t>(n));
  std::vector<double> doubles(static_cast<size_t>(n));
  const int runs = 5;
  // A short read aborts, since its time would otherwise pass for a fast full one.
  double as_float = best_of(runs, [&] {
    if (mirb_read(h, 18, "/x", 0, n, floats.data()) != n) std::abort();
  });
  double as_double = best_of(runs, [&] {
    if (mirb_read(h, 19, "/x", 0, n, doubles.data()) != n) std::abort();
  });
  // Opening and closing the stream are inside the timed body, whereas the mirb_read runs use a
  // handle opened beforehand.
  double plain = best_of(runs, [&] {
    std::FILE *stream = std::fopen(big_db.c_str(), "rb");
    // Skips the 37 bytes ahead of the elements of x. The sum must follow what the RawFile block
    // above writes before them, as only the element count is checked here.
    std::fseek(stream, 8 + 17 + 8 + 1 + 1 + 1 + 1, SEEK_SET);
    if (std::fread(floats.data(), 4, static_cast<size_t>(n), stream) != static_cast<size_t>(n))
      std::abort();
    std::fclose(stream);
  });
  mirb_close(h);

  std::string encrypted_db = dir + "/encrypted.mirb";
  {
    const unsigned char salt[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    testdb::EncryptedFile f("benchmark pass", salt);
    f.data<float>("/", "x", 9, values);
    f.finish();
    f.save(encrypted_db);
  }
  {
    // The open call takes an array of char *, so the name is passed from a writable copy that
    // lives until the call returns.
    std::string copy = encrypted_db;
    char *names[] = {copy.data()};
    h = mirb_open_many_aes(names, 1, "benchmark pass");
  }
  double encrypted = best_of(runs, [&] {
    if (mirb_read(h, 18, "/x", 0, n, floats.data()) != n) std::abort();
  });
  // The count returned by mirb_read says nothing about content, so one element is compared: index
  // 12345 must hold exactly 6172.5.
  if (floats[12345] != 12345 * 0.5f) std::abort();
  mirb_close(h);

  const double mib = n * 4.0 / (1 << 20);
  std::printf("read of %lld R*4 elements (%.0f MiB, page cache warm, best of %d)\n",
              static_cast<long long>(n), mib, runs);
  std::printf("  fread                %8.0f MiB/s\n", mib / plain);
  // Both times cover the same bytes, so the inverse ratio of times is the ratio of speeds: 0.010 s
  // for fread against 0.020 s here prints 0.50x.
  std::printf("  mirb_read as type 18 %8.0f MiB/s  (%.2fx fread)\n", mib / as_float, plain / as_float);
  // The rate counts the 4-byte elements stored in the file, not the 8-byte doubles delivered,
  // which keeps it comparable with the other rows.
  std::printf("  mirb_read as type 19 %8.0f MiB/s  (%.2fx fread)\n", mib / as_double, plain / as_double);
  std::printf("  encrypted, type 18   %8.0f MiB/s  (%.2fx the plain mirb_read)\n", mib / encrypted,
              as_float / encrypted);
  free_all_mirb();
  return 0;
}
