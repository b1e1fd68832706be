// constraint_forces.cpp -- translate_spcforc: reaction forces and moments at single-point
// constraints, merged by node (/spcforc to spcforc); translate_swforc: forces and failure of
// constraints and welds, one line each with a layout of its constraint type (/swforc to swforc).
#include <cstdint>

#include "translate/array_block.h"
#include "translate/kinds/tochar2.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

enum { x_value, y_value, z_value };

// The constrained nodes of /spcforc: forces and moments each at their own nodes, in ascending
// node order, with the set id of each.
struct ConstrainedNodes {
  explicit ConstrainedNodes(int handle)
      : forces(read_list(handle, "force_ids", force_ids)),
        moments(read_list(handle, "moment_ids", moment_ids)) {
    read_or_zeros(handle, "spc_ids", forces, force_sets);
    read_or_zeros(handle, "spc_mids", moments, moment_sets);
  }

  ArrayBuffer<int32_t> force_ids, moment_ids, force_sets, moment_sets;
  size_t forces, moments;
};

// One state of /spcforc: read whole, then written as the forces and moments merged by node.
class SpcforcState {
 public:
  SpcforcState(int handle, const ConstrainedNodes &nodes) : h_(handle), nodes_(nodes) {}

  bool read() {
    return read_value(h_, "time", time_) &&
           (nodes_.forces == 0 || forces_.read(h_, static_cast<int64_t>(nodes_.forces))) &&
           (nodes_.moments == 0 || moments_.read(h_, static_cast<int64_t>(nodes_.moments))) &&
           read_value(h_, "x_resultant", resultant_[x_value]) &&
           read_value(h_, "y_resultant", resultant_[y_value]) &&
           read_value(h_, "z_resultant", resultant_[z_value]);
  }

  // A node with both a force and a moment has its force line first.
  void write(OutputFile &out) const {
    out.print(" output at time =%14.5E\n", time_);
    const ConstrainedNodes &n = nodes_;
    size_t i = 0, j = 0;
    while (i < n.forces || j < n.moments) {
      if (i < n.forces && (j == n.moments || n.force_ids[i] <= n.moment_ids[j])) {
        out.print(" node=%8d local x,y,z forces =%14.4E%14.4E%14.4E  setid=%8d\n", n.force_ids[i],
                  forces_[x_value][i], forces_[y_value][i], forces_[z_value][i], n.force_sets[i]);
        ++i;
      }
      if (j < n.moments && (i == n.forces || n.force_ids[i] > n.moment_ids[j])) {
        out.print(" node=%8d local x,y,z moments=%14.4E%14.4E%14.4E  setid=%8d\n",
                  n.moment_ids[j], moments_[x_value][j], moments_[y_value][j],
                  moments_[z_value][j], n.moment_sets[j]);
        ++j;
      }
    }
    out.print("             force resultants   =%14.4E%14.4E%14.4E\n", resultant_[x_value],
              resultant_[y_value], resultant_[z_value]);
  }

 private:
  int h_;
  const ConstrainedNodes &nodes_;
  float time_ = 0, resultant_[3] = {};
  ArrayBlock<float> forces_{{"x_force", "y_force", "z_force"}};
  ArrayBlock<float> moments_{{"x_moment", "y_moment", "z_moment"}};
};

// The constraint types of /swforc that have a layout of their own.
enum ConstraintType {
  constraint_weld = 0,
  generalized_weld = 1,
  spotweld_beam = 2,
  spotweld_solid = 3,
  non_nodal = 4,
  spotweld_assembly = 6,
};

// The constraints of /swforc and the optional columns its first state has.
struct Constraints {
  explicit Constraints(int handle) : count(read_list(handle, "ids", ids)) {
    // Without a readable type list every constraint gets the line without a type part.
    if (!read_array(handle, "types", static_cast<int64_t>(count), types))
      std::fill_n(types.resize(count), count, -1);
    if (!enter_directory(handle, "/swforc/d000001")) return;
    const int64_t emom = variable_length(handle, "emom");
    emom_count = emom > 0 ? static_cast<size_t>(emom) : 0;
    moment = variable_length(handle, "resultant_moment") >= 0;
    torsion = variable_length(handle, "torsion") >= 0;
    fp = variable_length(handle, "fp1") >= 0;
    max_failure = variable_length(handle, "max_failure") >= 0;
  }

  ArrayBuffer<int32_t> ids, types;
  size_t count;
  size_t emom_count = 0;  // values of "emom" read per state; none without the column
  bool moment = false, torsion = false, fp = false, max_failure = false;
};

// One state of /swforc: read whole, then written one line per constraint.
class SwforcState {
 public:
  SwforcState(int handle, Constraints &c) : h_(handle), c_(c), n_(static_cast<int64_t>(c.count)) {}

  bool read() {
    if (!(read_value(h_, "time", time_) && forces_.read(h_, n_) && read_failure() &&
          read_array(h_, "failure_time", n_, failure_time_)))
      return false;
    read_or_zeros(h_, "length", c_.count, length_);
    if (c_.emom_count > 0 && !read_array(h_, "emom", static_cast<int64_t>(c_.emom_count), emom_))
      return false;
    // A state without these columns removes them from the rest of the file.
    c_.moment = c_.moment && read_array(h_, "resultant_moment", n_, moment_);
    c_.torsion = c_.torsion && read_array(h_, "torsion", n_, torsion_);
    return (!c_.fp || fp_.read(h_, n_)) && (!c_.max_failure || max_failure_.read(h_, n_));
  }

  void write(OutputFile &out) const {
    out.print("\n constraint #      axial        shear         time");
    out.print("  failure                                       length");
    out.print("  rslt moment      torsion");
    if (c_.fp) out.print("          fp1          fn1          fp2          fn2");
    out.print("\n");
    size_t e = 0;  // the next "emom" value, one per non-nodal constraint
    for (size_t i = 0; i < c_.count; ++i) {
      leading_part(out, i);
      type_part(out, i, e);
    }
  }

 private:
  enum { axial, shear };
  enum { fp1, fn1, fp2, fn2 };
  enum { max_failure, max_failure_time };

  // "failure", or else the integer "failure_flag" taken as reals.
  bool read_failure() {
    if (read_array(h_, "failure", n_, failure_)) return true;
    if (!read_array(h_, "failure_flag", n_, failure_flag_)) return false;
    float *f = failure_.resize(c_.count);
    for (size_t i = 0; i < c_.count; ++i) f[i] = static_cast<float>(failure_flag_[i]);
    return true;
  }

  void leading_part(OutputFile &out, size_t i) const {
    const int k = static_cast<int>(i) + 1;
    const int32_t type = c_.types[i];
    if (type == spotweld_solid || type == spotweld_assembly)
      out.print("      %5d%13.5E%13.5E%13.5E %8.4f    ", k, forces_[axial][i], forces_[shear][i],
                time_, failure_[i]);
    else if (failure_[i] < 1.0f)
      out.print("      %5d%13.5E%13.5E%13.5E  %-7s    ", k, forces_[axial][i], forces_[shear][i],
                time_, tochar2(7, failure_[i]).c_str());
    else
      out.print("      %5d%13.5E%13.5E%13.5E  failure    ", k, forces_[axial][i],
                forces_[shear][i], time_);
  }

  void type_part(OutputFile &out, size_t i, size_t &e) const {
    const int32_t id = c_.ids[i];
    switch (c_.types[i]) {
      case constraint_weld:
        out.print("constraint/weld  ID %8d", id);
        if (length_[i] > 0) out.print("%13.5E", length_[i]);
        if (c_.moment) out.print("%13.5E", moment_[i]);
        out.print("\n");
        break;
      case generalized_weld:
        out.print("generalized weld ID %8d\n", id);
        break;
      case spotweld_beam:
        out.print("spotweld beam  ID   %8d", id);
        if (has_max_failure(i)) {
          out.print("%13.5E", length_[i]);
          if (c_.moment) out.print("%13.5E", moment_[i]);
          max_failure_part(out, i);
        } else if (!failure_time_part(out, i)) {
          length_and_moment(out, i);
          if (c_.fp)
            out.print("             %13.5E%13.5E%13.5E%13.5E", fp_[fp1][i], fp_[fn1][i],
                      fp_[fp2][i], fp_[fn2][i]);
          out.print("\n");
        }
        break;
      case spotweld_solid:
        out.print("spotweld solid ID   %8d", id);
        if (has_max_failure(i)) {
          out.print("%13.5E", length_[i]);
          max_failure_part(out, i);
        } else if (!failure_time_part(out, i)) {
          length_and_moment(out, i);
          torsion_end(out, i);
        }
        break;
      case non_nodal:
        out.print("nonnodal cnst  ID   %8d", id);
        non_nodal_part(out, i, e++);
        break;
      case spotweld_assembly:
        out.print("spotweld assmy ID   %8d", id);
        if (!failure_time_part(out, i)) {
          length_and_moment(out, i);
          torsion_end(out, i);
        }
        break;
      default:
        out.print("\n");
        break;
    }
  }

  bool has_max_failure(size_t i) const {
    return c_.max_failure && max_failure_[max_failure][i] > 0;
  }
  void max_failure_part(OutputFile &out, size_t i) const {
    out.print(" fcmx=%s t=%s\n", tochar2(7, max_failure_[max_failure][i]).c_str(),
              tochar2(8, max_failure_[max_failure_time][i]).c_str());
  }
  // The failure time of a failed weld; false when it has not failed.
  bool failure_time_part(OutputFile &out, size_t i) const {
    if (!(failure_time_[i] > 0)) return false;
    out.print("               failure time=%12.4E\n", failure_time_[i]);
    return true;
  }
  // Length, then the resultant moment or blanks in its place.
  void length_and_moment(OutputFile &out, size_t i) const {
    out.print("%13.5E", length_[i]);
    if (c_.moment)
      out.print("%13.5E", moment_[i]);
    else
      out.print("             ");
  }
  void torsion_end(OutputFile &out, size_t i) const {
    if (c_.torsion)
      out.print("%13.5E\n", torsion_[i]);
    else
      out.print("\n");
  }
  // A non-nodal constraint shows the e-th "emom" value; one beyond the values the state holds
  // is left out, with the blanks that lead to it.
  void non_nodal_part(OutputFile &out, size_t i, size_t e) const {
    const bool has_emom = e < c_.emom_count;
    if (failure_[i] != 0) {
      out.print("  failure time=%12.4E", failure_time_[i]);
      if (has_emom) out.print("  %13.5E", emom_[e]);
      out.print("\n");
    } else if (has_emom) {
      out.print("                             %13.5E\n", emom_[e]);
    } else {
      out.print("\n");
    }
  }

  int h_;
  Constraints &c_;
  int64_t n_;
  float time_ = 0;
  ArrayBlock<float> forces_{{"axial", "shear"}};
  ArrayBuffer<float> failure_, failure_time_, length_, emom_, moment_, torsion_;
  ArrayBuffer<int32_t> failure_flag_;
  ArrayBlock<float> fp_{{"fp1", "fn1", "fp2", "fn2"}};
  ArrayBlock<float> max_failure_{{"max_failure", "max_failure_time"}};
};

}  // namespace

int translate_spcforc(int handle) {
  Translation run(handle);
  if (!run.enter("/spcforc/metadata")) return 0;
  const ConstrainedNodes nodes(handle);
  if (nodes.forces == 0 && nodes.moments == 0) return 0;
  run.progress("Extracting SPCFORC data");
  OutputFile *out = run.open("spcforc");
  if (!out) return 0;
  run.title(*out, "/spcforc/metadata");
  run.legend(*out);
  out->print_cold(" single point constraint forces\n\n");

  SpcforcState state(handle, nodes);
  for ([[maybe_unused]] const State &s : run.states("/spcforc")) {
    if (!state.read()) break;
    state.write(*out);
    run.count_state();
  }
  return 0;
}

int translate_swforc(int handle) {
  Translation run(handle, "swforc", "Extracting SWFORC data");
  if (!run.entered()) return 0;
  Constraints constraints(handle);
  OutputFile *out = run.open("swforc");
  if (!out) return 0;
  run.title(*out);

  SwforcState state(handle, constraints);
  for ([[maybe_unused]] const State &s : run.states()) {
    if (!state.read()) break;
    state.write(*out);
    run.count_state();
  }
  return 0;
}

}  // namespace m2t
