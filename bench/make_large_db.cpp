// make_large_db.cpp -- writes large databases for bench/run_large.py with the library's writer,
// in the layouts m2t converts, flushing a symbol table after every state as a solver does.
//
//   make_large_db nodout FILE NODES STATES [MAXSIZE [PASS]]
//       /nodout: NODES nodes, STATES states of the 12 translational quantities. MAXSIZE > 0
//       makes a family of members of that many bytes; PASS encrypts it under that phrase.
//   make_large_db elout FILE SOLIDS STATES
//       /elout/solid: SOLIDS solids with stresses and strains in every state.
//   make_large_db glstat FILE STATES
//       /glstat: STATES states of 31 variables, a symbol table every 100 states.
//   make_large_db every FILE NODES STATES
//       every kind of the demo database, with nodout, elout and glstat scaled up to NODES
//       nodes or solids and STATES states (glstat: 100 times as many states).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/large_values.h"
#include "mirb/mirb.h"
#include "tools/demo_kinds.h"

namespace {

// Writes into whatever directory db is in, so the caller has to enter the kind's metadata
// directory first.
void titles(DemoWriter &db, const char *title) {
  db.text("title", title);
  db.text("date", "2024-01-15");
  db.text("version", "R12 bench");
  db.text("revision", "7.1");
}

// Makes the directory of state s current, so the writes that follow by bare name land in it. The
// number is zero-padded to at least six digits: state 12 of /nodout becomes /nodout/d000012, while
// state 1000000 takes seven digits.
void state_dir(DemoWriter &db, const char *kind_dir, int s) {
  char dir[64];
  std::snprintf(dir, sizeof dir, "%s/d%6.6d", kind_dir, s);
  db.cd(dir);
}

// Turns the library's status into a bool: mirb_flush reports success as 0, whereas mirb_close in
// main reports it as 1.
bool flush(int handle) { return mirb_flush(handle) == 0; }

// Writes the metadata once, then one directory per state, each flushed before the next begins. A
// false result means a write or a flush failed; main then reports the error.
bool write_nodout(DemoWriter &db, int handle, int64_t nodes, int states) {
  db.cd("/nodout/metadata");
  titles(db, "m2t bench: nodal histories of a large mesh");
  std::vector<int32_t> ids(static_cast<size_t>(nodes));
  for (int64_t i = 0; i < nodes; ++i) ids[static_cast<size_t>(i)] = large::id(i);
  db.ints("ids", ids);
  // The legend names at most the first ten nodes; the minimum keeps the range inside ids for a
  // smaller mesh.
  const std::vector<int32_t> legend_ids(ids.begin(), ids.begin() + std::min<int64_t>(nodes, 10));
  db.ints("legend_ids", legend_ids);
  std::string legend;
  for (int32_t id : legend_ids) {
    char title[71];
    // Every title is padded to exactly 70 characters because they are joined without separators,
    // so title k starts at offset 70 * k. "node set 1000001" has 16 characters and gets 54 spaces;
    // the 71st byte of the buffer holds the terminator.
    std::snprintf(title, sizeof title, "%-70s", ("node set " + std::to_string(id)).c_str());
    legend += title;
  }
  db.text("legend", legend);
  std::vector<float> values;
  // States count from 1 but time starts at 0: state 3 has time 0.002 and cycle 201. Testing
  // db.ok() here ends the run at the first state after a failed write.
  for (int s = 1; s <= states && db.ok(); ++s) {
    state_dir(db, "/nodout", s);
    db.real("time", 1.0e-3f * static_cast<float>(s - 1));
    db.integer("cycle", 1 + 100 * (s - 1));
    for (int q = 0; q < 12; ++q) {
      large::fill(values, q, nodes, s);
      db.reals(large::kNodalQuantities[q], values);
    }
    if (!flush(handle)) return false;
  }
  return db.ok();
}

// Unlike nodout, the ids are repeated in every state directory, next to the arrays they belong to;
// the metadata holds only texts and the legend.
bool write_elout(DemoWriter &db, int handle, int64_t solids, int states) {
  db.cd("/elout/solid/metadata");
  db.text("title", "m2t bench: solid stresses and strains of a large mesh");
  db.text("date", "2024-01-15");
  db.text("version", "R12 bench");
  db.text("states", "elastic,plastic,failed");
  db.text("system", "global");
  db.ints("legend_ids", {1});
  db.text("legend", "solid part");
  const size_t n = static_cast<size_t>(solids);
  std::vector<int32_t> ids(n), mtype(n, 1), state(n);
  for (size_t i = 0; i < n; ++i) ids[i] = large::id(static_cast<int64_t>(i));
  static const char *const kSig[6] = {"sig_xx", "sig_yy", "sig_zz", "sig_xy", "sig_yz", "sig_zx"};
  static const char *const kEps[6] = {"eps_xx", "eps_yy", "eps_zz", "eps_xy", "eps_yz", "eps_zx"};
  std::vector<float> values;
  for (int s = 1; s <= states && db.ok(); ++s) {
    state_dir(db, "/elout/solid", s);
    db.real("time", 1.0e-3f * static_cast<float>(s - 1));
    db.integer("cycle", 1 + 100 * (s - 1));
    // Every third solid gets 2 and the others 1, and the pattern shifts with the state: at s = 1
    // solids 2, 5, 8 have 2, at s = 2 solids 1, 4, 7.
    for (size_t i = 0; i < n; ++i) state[i] = 1 + static_cast<int32_t>((i + s) % 3 == 0);
    db.ints("ids", ids);
    db.ints("mtype", mtype);
    db.ints("state", state);
    for (int c = 0; c < 6; ++c) {
      // Quantities 6 to 11 supply the six components, so sig_xx is scaled by 2.5e4 and sig_zx by
      // 40.
      large::fill(values, 6 + c, solids, s);  // stress-like magnitudes
      db.reals(kSig[c], values);
    }
    large::fill(values, 3, solids, s);
    db.reals("yield", values);
    large::fill(values, 4, solids, s);
    db.reals("effsg", values);
    for (int c = 0; c < 6; ++c) {
      // The remainder keeps to quantities 0 to 2, so the shear components repeat the normal ones:
      // eps_xy holds the same numbers as eps_xx.
      large::fill(values, c % 3, solids, s);  // strain-like magnitudes
      db.reals(kEps[c], values);
    }
    if (!flush(handle)) return false;
  }
  return db.ok();
}

bool write_glstat(DemoWriter &db, int handle, int states) {
  db.cd("/glstat/metadata");
  titles(db, "m2t bench: global statistics of a long run");
  // The empty places between the commas keep "discrete" at its position in the list.
  db.text("element_types", "solid,beam,shell,thick shell,,,,,,,,,,discrete");
  for (int s = 1; s <= states && db.ok(); ++s) {
    state_dir(db, "/glstat", s);
    // Entity and state are both s, so with quantity 3 the parity sum is odd and f is negative in
    // every state. State 1 gives f of about -1.17, hence a kinetic energy of about 4883.
    const float t = 1.0e-6f * static_cast<float>(s - 1), f = large::value(3, s, s);
    db.integer("cycle", 1 + 10 * (s - 1));
    db.integer("ts_eltype", 3);
    db.integer("ts_element", 1000 + s % 5000);
    db.integer("ts_part", 1 + s % 17);
    db.real("time", t);
    db.real("time_step", 1.0e-7f * (1.0f + 0.01f * f));
    db.real("kinetic_energy", 5000.0f + 100.0f * f);
    db.real("internal_energy", 1200.0f - 50.0f * f);
    db.reals("stonewall_energy", {3.0f * f, 2.0f * f});
    db.real("hourglass_energy", 0.5f * f);
    db.real("system_damping_energy", 0.0f);
    db.real("sliding_interface_energy", 0.02f * f);
    db.real("external_work", 10.0f * t);
    db.real("total_energy", 6200.0f);
    db.real("energy_ratio", 1.0f + 1e-4f * f);
    db.real("global_x_velocity", 10.0f - f);
    db.real("global_y_velocity", 0.1f * f);
    db.real("global_z_velocity", -0.125f);
    db.integer("number_of_nodes", 1331000);
    db.integer("number_of_elements", 1000000);
    db.integer("nzc", 812);
    db.real("added_mass", 0.0012f);
    db.real("percent_increase", 0.05f);
    db.real("total_mass", 100.0f);
    db.real("x_mass_center", 0.5f + 10.0f * t);
    db.real("y_mass_center", 0.5f);
    db.real("z_mass_center", 0.5f);
    db.reals("inertia_tensor", {16.6f, 0, 0, 0, 16.6f, 0, 0, 0, 16.6f});
    db.reals("principal_inertias", {16.6f, 16.6f, 16.6f});
    db.reals("principal_directions", {1, 0, 0, 0, 1, 0, 0, 0, 1});
    // With 250 states this flushes after 100 and 200; the last 50 are followed only by the
    // mirb_close in main.
    if (s % 100 == 0 && !flush(handle)) return false;
  }
  return db.ok();
}

// The demo writers of every kind but the three written scaled up.
bool write_demo_kinds(DemoWriter &db) {
// Each row of kinds.def expands to a test of its name and a call of its write_demo_ function. The
// three names are skipped at run time only, so their demo functions must still exist to compile.
#define M2T_KIND(row, ...) \
  if (std::string(#row) != "nodout" && std::string(#row) != "elout" && \
      std::string(#row) != "glstat") \
    write_demo_##row(db);
#include "translate/kinds/kinds.def"
#undef M2T_KIND
  return db.ok();
}

// Returns the exit status for wrong arguments, 2, so main can return the call itself; failures of
// the database give 1.
int usage(const char *program) {
  std::fprintf(stderr,
               "usage: %s nodout FILE NODES STATES [MAXSIZE [PASS]]\n"
               "       %s elout FILE SOLIDS STATES\n"
               "       %s glstat FILE STATES\n"
               "       %s every FILE NODES STATES\n",
               program, program, program, program);
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 4) return usage(argv[0]);
  const std::string kind = argv[1];
  const char *file = argv[2];
  // The third argument counts nodes, solids or, for glstat, states, depending on the kind.
  const long long count = std::atoll(argv[3]);
  const int states = argc > 4 ? std::atoi(argv[4]) : 0;
  const long long max_size = argc > 5 ? std::atoll(argv[5]) : 0;
  const char *pass = argc > 6 ? argv[6] : nullptr;
  const int handle = mirb_open_aes(file, WRITEONLY, pass);
  if (handle < 0) {
    mirb_perror(file);
    return 1;
  }
  // Set before anything is written through db.
  if (max_size > 0) mirb_setmaxsize(handle, max_size);
  DemoWriter db(handle);
  bool ok;
  // Only nodout accepts the optional size and phrase; the other kinds need their exact number of
  // arguments.
  if (kind == "nodout" && argc >= 5) {
    ok = write_nodout(db, handle, count, states);
  } else if (kind == "elout" && argc == 5) {
    ok = write_elout(db, handle, count, states);
  } else if (kind == "glstat" && argc == 4) {
    ok = write_glstat(db, handle, static_cast<int>(count));
  } else if (kind == "every" && argc == 5) {
    // The chain stops at the first writer that fails. 50 states here mean 5000 for glstat.
    ok = write_demo_kinds(db) && write_nodout(db, handle, count, states) &&
         write_elout(db, handle, count, states) && write_glstat(db, handle, 100 * states);
  } else {
    // The database is already open when the kind turns out to be unknown, so it is closed before
    // the usage text.
    mirb_close(handle);
    return usage(argv[0]);
  }
  // Closed before ok is looked at, so the handle is released after a failed write too, and a
  // failing close also counts as an error.
  const bool closed = mirb_close(handle) == 1;
  if (!ok || !closed) {
    mirb_perror(file);
    return 1;
  }
  return 0;
}
