// geometry_failure.cpp -- translate_defgeo: the nodal displacements (/defgeo) as the text file
// defgeo, in the Chrysler or the ZORVANE fixed-column layout that KEVO_DEFGEO chooses; and
// translate_dcfail: the state of connection failure (/dcfail) as the text file dcfail.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

#include "translate/array_block.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The Chrysler layout is chosen by a KEVO_DEFGEO that begins with c, C or 1; anything else
// (unset or empty included) chooses the ZORVANE layout.
bool chrysler_layout() {
  const char *choice = std::getenv("KEVO_DEFGEO");
  return choice && (choice[0] == 'c' || choice[0] == 'C' || choice[0] == '1');
}

}  // namespace

int translate_defgeo(int handle) {
  const bool chrysler = chrysler_layout();
  Translation run(handle);
  if (!run.enter("/defgeo/metadata")) return 0;
  run.progress_text("Extracting DEFGEO data - ");
  ArrayBuffer<int32_t> ids;
  read_list(handle, "ids", ids);
  const int32_t n = static_cast<int32_t>(ids.size());
  OutputFile *out = run.open("defgeo");
  if (!out) return 0;

  static constexpr const char *kDisplacements[] = {"x_displacement", "y_displacement",
                                                   "z_displacement"};
  ArrayBlock<float> d(kDisplacements);
  for ([[maybe_unused]] const State &s : run.states("/defgeo")) {
    float max_displacement;
    if (!d.read(handle, n) || !read_value(handle, "max_displacement", max_displacement)) break;
    // States are labelled 1000, 1001, ... in the order they are written.
    const int32_t label = 1000 + run.state_count();
    const bool first = run.state_count() == 0;
    if (chrysler) {
      if (first) {
        run.progress("Chrysler format");
        out->print_cold("$LABEL\n");
        out->print_cold("KV      TRELIX              89P1\n");
      }
      out->print("$DISPLACEMENTS\n\n\n\n");
      out->print("%8d%8d%8d       0%8d       1       3       1       1\n", label, n, label, label);
      out->print("%16.7E%16.7E%16.7E%16.7E\n", max_displacement, 0.0, 0.0, 0.0);
      for (size_t i = 0; i < d.count(); ++i)
        out->print("%8d%16.7E%16.7E%16.7E\n", ids[i], d[0][i], d[1][i], d[2][i]);
    } else {
      if (first) run.progress("ZORVANE format");
      out->print("  6000     1%6d                                              %8d\n", label, n);
      for (size_t i = 0; i < d.count(); ++i)
        out->print("%8d%8.2g%8.2g%8.2g\n", ids[i], d[0][i], d[1][i], d[2][i]);
    }
    run.count_state();
  }
  return 1;
}

int translate_dcfail(int handle) {
  Translation run(handle, "dcfail", "Extracting DCFAIL data");
  if (!run.entered()) return 0;
  ArrayBuffer<int32_t> ids, type;
  read_list(handle, "ids", ids);
  // Connections whose types cannot be read are not written.
  if (!read_array(handle, "type", static_cast<int64_t>(ids.size()), type)) ids.resize(0);
  const int64_t n = static_cast<int64_t>(ids.size());
  OutputFile *out = run.open("dcfail");
  if (!out) return 0;
  run.title(*out);

  enum : size_t { kArea, kBending, kStrainRate, kFailure, kNormal, kShear, kAreaSol };
  static constexpr const char *kTerms[] = {"area",        "bending_term", "effective_strain_rate",
                                           "failure_function", "normal_term", "shear_term",
                                           "area_sol"};
  static constexpr const char *kForces[] = {"axial_force", "shear_force", "torsional_moment",
                                            "bending_moment"};
  ArrayBlock<float> c(kTerms);
  ArrayBuffer<float> f[std::size(kForces)];
  for ([[maybe_unused]] const State &s : run.states()) {
    float time;
    if (!read_value(handle, "time", time) || !c.read(handle, n)) break;
    // The force columns are written in the states that hold all four forces. Each force is read
    // even when one before it is missing, so that every read reports what the library reports.
    bool forces = true;
    for (size_t k = 0; k < std::size(kForces); ++k)
      forces = read_array(handle, kForces[k], n, f[k]) && forces;
    out->print("\n define connection failure, time=%13.5E", time);
    out->print("\n    ele_id    con_id    fail_func       normal  ");
    out->print("    bending        shear         area     area_sol   eff_e_rate");
    if (forces) out->print("  axial force  shear force  torsion mom  bending mom");
    out->print("\n");
    for (size_t i = 0; i < c.count(); ++i) {
      out->print("%10d%10d%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E%13.5E", ids[i], type[i],
                 c[kFailure][i], c[kNormal][i], c[kBending][i], c[kShear][i], c[kArea][i],
                 c[kAreaSol][i], c[kStrainRate][i]);
      if (forces) out->print("%13.5E%13.5E%13.5E%13.5E", f[0][i], f[1][i], f[2][i], f[3][i]);
      out->print("\n");
    }
    run.count_state();
  }
  return 0;
}

}  // namespace m2t
