// frequency.cpp -- the demo database's frequency-domain results: a plate on a bracket shaken at
// two frequencies (random vibration and steady-state dynamics) and by a response spectrum. The
// nodal files have three nodes; the element files have every element kind, with and without
// their strain parts.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/demo_kinds.h"
#include "tools/demo_steps.h"

namespace {

// n values that differ from each other and from file to file.
std::vector<float> values(size_t n, float scale) {
  std::vector<float> v(n);
  for (size_t i = 0; i < n; ++i)
    v[i] = scale * (1.0f + 0.25f * static_cast<float>(i)) * (i % 3 == 2 ? -1.0f : 1.0f);
  return v;
}

// The title variables and a legend of the given ids, in the current (metadata) directory.
void title_and_legend(DemoWriter &db, const char *title, const std::vector<int32_t> &ids) {
  write_demo_titles(db, title);
  db.text("revision", "7.1");
  db.ints("legend_ids", ids);
  std::string legend;
  for (int32_t id : ids) {
    char row[21];
    std::snprintf(row, sizeof row, "%-20s", ("part " + std::to_string(id % 10)).c_str());
    legend += row;
  }
  db.text("legend", legend);
}

const std::vector<int32_t> kNodes = {101, 102, 205};
constexpr int kFrequencies = 2;

float frequency(int s) { return 12.5f * static_cast<float>(s); }

// A value array of a nodal state and its scale in the first state; it grows with the frequency.
struct DemoArray {
  const char *name;
  float scale;
};

// A nodal file with frequency states: the metadata of its three nodes and kFrequencies states of
// the arrays given, per_node values per node each.
void nodal_spectrum(DemoWriter &db, const char *kind_dir, const char *count_name, const char *title,
                    size_t per_node, const std::vector<DemoArray> &arrays) {
  db.cd((std::string(kind_dir) + "/metadata").c_str());
  title_and_legend(db, title, {1, 2});
  db.integer("n_node", static_cast<int32_t>(kNodes.size()));
  db.integer(count_name, kFrequencies);
  db.ints("uid", kNodes);
  for (int s = 1; s <= kFrequencies; ++s) {
    enter_demo_state(db, kind_dir, s);
    db.real("frequency", frequency(s));
    for (const DemoArray &a : arrays)
      db.reals(a.name, values(per_node * kNodes.size(), a.scale * static_cast<float>(s)));
  }
}

// One element kind of an element file: its directory, ids and integration points (0: none).
struct DemoKind {
  const char *name;
  std::vector<int32_t> ids;
  int32_t points;
};
const DemoKind kSolids = {"solid", {11, 12}, 0};
const DemoKind kThickShells = {"thickshell", {21}, 2};
const DemoKind kBeams = {"beam", {31, 32}, 0};
const DemoKind kShells = {"shell", {41}, 3};

std::string kind_dir(const char *root, const DemoKind &kind) {
  return std::string(root) + "/" + kind.name;
}

// The element count, integration points and ids of a kind, in the current directory.
void kind_counts(DemoWriter &db, const DemoKind &kind) {
  db.integer("n_elem", static_cast<int32_t>(kind.ids.size()));
  if (kind.points > 0) db.integer("maxint", kind.points);
  db.ints("uid", kind.ids);
}

// The metadata directory of an element kind: title and legend, and the counts unless they lie
// elsewhere.
void kind_metadata(DemoWriter &db, const char *root, const DemoKind &kind, const char *title,
                   bool counts = true) {
  db.cd((kind_dir(root, kind) + "/metadata").c_str());
  title_and_legend(db, title, kind.ids);
  if (counts) kind_counts(db, kind);
}

}  // namespace

void write_demo_nodout_psd(DemoWriter &db) {
  nodal_spectrum(db, "/nodout_psd", "nfreq_psd", "m2t demo: random vibration of a bracket", 3,
                 {{"displacement", 1.0e-3f}, {"velocity", 0.05f}, {"acceleration", 9.81f}});
}

void write_demo_nodout_ssd(DemoWriter &db) {
  nodal_spectrum(db, "/nodout_ssd", "nfreq_ssd", "m2t demo: steady-state response of a bracket", 9,
                 {{"amplitude", 2.0e-3f}, {"angle", 15.0f}});
}

void write_demo_nodout_spcm(DemoWriter &db) {
  db.cd("/nodout_spcm/metadata");
  title_and_legend(db, "m2t demo: response spectrum of a bracket", {1, 2});
  db.cd("/nodout_spcm");
  db.integer("n_node", 3);
  db.ints("uid", kNodes);
  db.reals("vad", values(27, 0.5f));
}

// Steady state: every kind with its strain part (solid ncomp 13, thick shell 2 points and
// strains, beam with integration-point values, shell with surface strains).
void write_demo_elout_ssd(DemoWriter &db) {
  const char *root = "/elout_ssd";
  const struct {
    const DemoKind &kind;
    int32_t ncomp;
  } kinds[] = {{kSolids, 13}, {kThickShells, 26}, {kBeams, 11}, {kShells, 44}};
  for (const auto &k : kinds) {
    kind_metadata(db, root, k.kind, "m2t demo: steady-state stresses of a bracket");
    db.integer("nfreq_ssd", kFrequencies);
    db.integer("ncomp", k.ncomp);
    for (int s = 1; s <= kFrequencies; ++s) {
      enter_demo_state(db, kind_dir(root, k.kind), s);
      const size_t n = k.kind.ids.size() * static_cast<size_t>(k.ncomp);
      db.real("frequency", frequency(s));
      db.reals("amplitude", values(n, 1.5e6f * static_cast<float>(s)));
      db.reals("angle", values(n, 30.0f));
    }
  }
}

// Random vibration: strains in the first frequency only.
void write_demo_elout_psd(DemoWriter &db) {
  const char *root = "/elout_psd";
  const struct {
    const DemoKind &kind;
    const char *strain_count;
    int32_t strains;
  } kinds[] = {{kSolids, "n_strnh_comp", 6},
               {kThickShells, "n_strnt_comp", 12},
               {kBeams, "n_strnb_comp", 5},
               {kShells, "n_strns_comp", 12}};
  for (const auto &k : kinds) {
    kind_metadata(db, root, k.kind, "m2t demo: random vibration of a bracket");
    db.integer(k.strain_count, k.strains);
    db.integer("nfreq_psd", kFrequencies);
    const size_t n = k.kind.ids.size();
    const size_t points = k.kind.points > 0 ? static_cast<size_t>(k.kind.points) : 1;
    for (int s = 1; s <= kFrequencies; ++s) {
      enter_demo_state(db, kind_dir(root, k.kind), s);
      db.real("frequency", frequency(s));
      db.reals("stress", values(7 * points * n, 2.0e5f / static_cast<float>(s)));
      if (s == 1) db.reals("strain", values(static_cast<size_t>(k.strains) * n, 1.0e-4f));
    }
  }
}

void write_demo_elout_spcm(DemoWriter &db) {
  const char *root = "/elout_spcm";
  for (const DemoKind *kind : {&kSolids, &kThickShells, &kBeams, &kShells}) {
    kind_metadata(db, root, *kind, "m2t demo: response spectrum stresses of a bracket", false);
    db.cd(kind_dir(root, *kind).c_str());
    const size_t points = kind->points > 0 ? static_cast<size_t>(kind->points) : 1;
    kind_counts(db, *kind);
    db.reals("stress", values(7 * points * kind->ids.size(), 8.0e4f));
  }
}
