// seed_corpus -- writes the generated seed corpora of the fuzz targets, one directory per target:
//
//   seed_corpus DIR     writes DIR/open, DIR/family, DIR/cipher and DIR/convert
//
// open: hand-made layouts (other widths, the other byte order, links, two tables), the whole demo
// database and one small database per result kind; family: pairs of result kinds written as the
// two members of a family, one pair holding the same variable in both; cipher: small databases
// per result kind written under the fuzz pass phrase with a fixed first salt; convert: the whole
// demo database and one database per result kind. Every file is made by the library's writer or
// byte by byte, so the seeds follow the code; the few checked in under fuzz/corpus are small
// samples and inputs found by fuzzing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "fuzz/family_input.h"
#include "fuzz/pass_phrase.h"
#include "mirb/mirb.h"
#include "tests/support/raw_db.h"
#include "tools/demo_kinds.h"

namespace {

using Bytes = std::vector<uint8_t>;
using DemoKind = void (*)(DemoWriter &);

struct Kind {
  const char *row;
  DemoKind write;
};

const Kind kKinds[] = {
#define M2T_KIND(row, ...) {#row, write_demo_##row},
#include "translate/kinds/kinds.def"
#undef M2T_KIND
};

std::string work_file;  // the database being written, replaced for every seed
bool failed = false;

Bytes read_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void save(const std::filesystem::path &path, const Bytes &bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) failed = true;
}

// Writes work_file with write (plain, or enciphered under the fuzz pass phrase) and returns its
// members' bytes.
std::vector<Bytes> written(const std::function<void(DemoWriter &, int)> &write, bool encrypted) {
  static const unsigned char kFirstSalt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const int handle = encrypted ? mirb_open_salt(work_file.c_str(), WRITEONLY, fuzz::kFuzzPassPhrase, kFirstSalt)
                               : mirb_open(work_file.c_str(), WRITEONLY);
  if (handle < 0) {
    failed = true;
    return {};
  }
  DemoWriter db(handle);
  write(db, handle);
  if (mirb_close(handle) != 1 || !db.ok()) failed = true;
  std::vector<Bytes> members = {read_bytes(work_file)};
  char second[4096];
  std::snprintf(second, sizeof second, "%s%%001", work_file.c_str());
  if (std::filesystem::exists(second)) members.push_back(read_bytes(second));
  return members;
}

Bytes one_kind(const Kind &kind, bool encrypted) {
  return written([&](DemoWriter &db, int) { kind.write(db); }, encrypted)[0];
}

Bytes whole_demo() {
  return written([](DemoWriter &db, int) { for (const Kind &k : kKinds) k.write(db); }, false)[0];
}

// Two kinds as the members of one family (the second written after mirb_nextfile).
Bytes family_of(const Kind &first, const Kind &second) {
  const std::vector<Bytes> members = written(
      [&](DemoWriter &db, int handle) {
        first.write(db);
        if (mirb_nextfile(handle) < 0) failed = true;
        second.write(db);
      },
      false);
  return members.size() == 2 ? fuzz::family_input(members[0], members[1]) : Bytes();
}

// A hand-made layout: several tables, a relative link, a skipped record, a variable extended
// in a later table.
Bytes raw_layout(testdb::Widths w) {
  testdb::RawFile f(w);
  f.header();
  int64_t pointer = f.head();
  f.cd("/");
  int64_t a = f.data_of<int32_t>("a", 3, {1, -2, 3});
  int64_t b = f.data_of<double>("b", 10, {0.5, 1e300});
  const std::string target = "../d/a";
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
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  for (const char *target : {"open", "family", "cipher", "convert"})
    std::filesystem::create_directories(dir / target);
  work_file = (dir / "work.mirb").string();

  const testdb::Widths widths[] = {{8, 8, 1, 1, true}, {4, 4, 1, 1, false}, {2, 4, 1, 2, true},
                                   {1, 3, 2, 8, false}};
  int n = 0;
  for (const testdb::Widths &w : widths) save(dir / "open" / ("layout" + std::to_string(n++)), raw_layout(w));
  save(dir / "open" / "worked_example", testdb::kWorkedExample);

  const Bytes demo = whole_demo();
  save(dir / "open" / "demo", demo);
  save(dir / "convert" / "demo", demo);
  const size_t kinds = sizeof kKinds / sizeof kKinds[0];
  for (size_t i = 0; i < kinds; ++i) {
    const Kind &kind = kKinds[i];
    const Bytes plain = one_kind(kind, false);
    if (plain.size() <= 200) continue;  // a kind the demo does not write
    save(dir / "open" / kind.row, plain);
    save(dir / "convert" / kind.row, plain);
    save(dir / "cipher" / kind.row, one_kind(kind, true));
    save(dir / "family" / kind.row, family_of(kind, kKinds[(i + 1) % kinds]));
  }
  // The same variables in both members: the entry read last describes them.
  for (const Kind &kind : kKinds)
    if (std::string(kind.row) == "glstat") save(dir / "family" / "glstat_twice", family_of(kind, kind));

  std::filesystem::remove(work_file);
  std::filesystem::remove(work_file + "%001");
  if (failed) {
    std::fprintf(stderr, "%s: a seed could not be written\n", argv[0]);
    return 1;
  }
  return 0;
}
