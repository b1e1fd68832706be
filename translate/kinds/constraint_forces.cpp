// constraint_forces.cpp -- translate_spcforc: reaction forces and moments at single-point
// constraints, merged by node (/spcforc to spcforc); translate_swforc: forces and failure of
// constraints and welds, one line each with a layout of its constraint type (/swforc to swforc).
#include <cstdint>

#include "translate/array_block.h"
#include "translate/kinds/tochar2.h"
#include "translate/kind.h"
#include "translate/kind_steps.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

enum { x_value, y_value, z_value };

// The constrained nodes of /spcforc: forces and moments each at their own nodes, in ascending
// node order, with the set id of each.
struct ConstrainedNodes {
  ArrayBuffer<int32_t> force_ids, moment_ids, force_sets, moment_sets;
  size_t forces = 0, moments = 0;

  void read(int handle) {
    forces = read_list(handle, "force_ids", force_ids);
    moments = read_list(handle, "moment_ids", moment_ids);
    read_or_zeros(handle, "spc_ids", forces, force_sets);
    read_or_zeros(handle, "spc_mids", moments, moment_sets);
  }
};

// Each state is read whole, then written as the forces and moments merged by node. Without
// constrained nodes the kind is not found: no progress line, no file.
struct Spcforc {
  using Setup = ConstrainedNodes;
  struct State {
    float time, resultant[3];
    ArrayBlock<float> forces{{"x_force", "y_force", "z_force"}};
    ArrayBlock<float> moments{{"x_moment", "y_moment", "z_moment"}};
  };

  static const char *find(Translation &run, Setup &nodes) {
    if (!run.enter("/spcforc/metadata")) return nullptr;
    nodes.read(run.handle());
    if (nodes.forces == 0 && nodes.moments == 0) return nullptr;
    return run.kind().progress;
  }

  static Lines *setup(Translation &run, Setup &) {
    Lines *out = open_titled(run, Legend::metadata);
    if (!out) return nullptr;
    out->print_cold(" single point constraint forces\n\n");
    return out;
  }

  static Read read(const Reading &at, const Setup &nodes, State &state) {
    const int h = at.handle;
    return complete_if(
        read_value(h, "time", state.time) &&
        (nodes.forces == 0 || state.forces.read(h, static_cast<int64_t>(nodes.forces))) &&
        (nodes.moments == 0 || state.moments.read(h, static_cast<int64_t>(nodes.moments))) &&
        read_value(h, "x_resultant", state.resultant[x_value]) &&
        read_value(h, "y_resultant", state.resultant[y_value]) &&
        read_value(h, "z_resultant", state.resultant[z_value]));
  }

  // A node with both a force and a moment has its force line first.
  static void print(Lines &out, const Setup &n, const State &state) {
    const ArrayBlock<float> &f = state.forces, &m = state.moments;
    out.print(" output at time =%14.5E\n", state.time);
    size_t i = 0, j = 0;
    while (i < n.forces || j < n.moments) {
      if (i < n.forces && (j == n.moments || n.force_ids[i] <= n.moment_ids[j])) {
        out.print(" node=%8d local x,y,z forces =%14.4E%14.4E%14.4E  setid=%8d\n", n.force_ids[i],
                  f[x_value][i], f[y_value][i], f[z_value][i], n.force_sets[i]);
        ++i;
      }
      if (j < n.moments && (i == n.forces || n.force_ids[i] > n.moment_ids[j])) {
        out.print(" node=%8d local x,y,z moments=%14.4E%14.4E%14.4E  setid=%8d\n",
                  n.moment_ids[j], m[x_value][j], m[y_value][j], m[z_value][j], n.moment_sets[j]);
        ++j;
      }
    }
    out.print("             force resultants   =%14.4E%14.4E%14.4E\n", state.resultant[x_value],
              state.resultant[y_value], state.resultant[z_value]);
  }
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
  ArrayBuffer<int32_t> ids, types;
  size_t count = 0;
  size_t emom_count = 0;  // values of "emom" read per state; none without the column
  bool moment = false, torsion = false, fp = false, max_failure = false;

  void read(int handle) {
    count = read_list(handle, "ids", ids);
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
};

// The values of one state of /swforc.
struct ConstraintValues {
  float time;
  ArrayBlock<float> forces{{"axial", "shear"}};
  ArrayBuffer<float> failure, failure_time, length, emom, moment, torsion;
  ArrayBuffer<int32_t> failure_flag;
  ArrayBlock<float> fp{{"fp1", "fn1", "fp2", "fn2"}};
  ArrayBlock<float> max_failure{{"max_failure", "max_failure_time"}};
  bool with_moment, with_torsion;  // the state's columns, as the walk has kept them
};

// The lines of one state: the heading, then a line per constraint with a layout of its type.
class ConstraintLines {
 public:
  ConstraintLines(Lines &out, const Constraints &c, const ConstraintValues &v)
      : out_(out), c_(c), v_(v) {}

  void write() const {
    out_.print("\n constraint #      axial        shear         time");
    out_.print("  failure                                       length");
    out_.print("  rslt moment      torsion");
    if (c_.fp) out_.print("          fp1          fn1          fp2          fn2");
    out_.print("\n");
    size_t e = 0;  // the next "emom" value, one per non-nodal constraint
    for (size_t i = 0; i < c_.count; ++i) {
      leading_part(i);
      type_part(i, e);
    }
  }

 private:
  enum { axial, shear };
  enum { fp1, fn1, fp2, fn2 };
  enum { max_failure, max_failure_time };

  void leading_part(size_t i) const {
    const int k = static_cast<int>(i) + 1;
    const int32_t type = c_.types[i];
    const ArrayBlock<float> &f = v_.forces;
    if (type == spotweld_solid || type == spotweld_assembly)
      out_.print("      %5d%13.5E%13.5E%13.5E %8.4f    ", k, f[axial][i], f[shear][i], v_.time,
                 v_.failure[i]);
    else if (v_.failure[i] < 1.0f)
      out_.print("      %5d%13.5E%13.5E%13.5E  %-7s    ", k, f[axial][i], f[shear][i], v_.time,
                 tochar2(7, v_.failure[i]).c_str());
    else
      out_.print("      %5d%13.5E%13.5E%13.5E  failure    ", k, f[axial][i], f[shear][i],
                 v_.time);
  }

  void type_part(size_t i, size_t &e) const {
    const int32_t id = c_.ids[i];
    switch (c_.types[i]) {
      case constraint_weld:
        out_.print("constraint/weld  ID %8d", id);
        if (v_.length[i] > 0) out_.print("%13.5E", v_.length[i]);
        if (v_.with_moment) out_.print("%13.5E", v_.moment[i]);
        out_.print("\n");
        break;
      case generalized_weld:
        out_.print("generalized weld ID %8d\n", id);
        break;
      case spotweld_beam:
        out_.print("spotweld beam  ID   %8d", id);
        if (has_max_failure(i)) {
          out_.print("%13.5E", v_.length[i]);
          if (v_.with_moment) out_.print("%13.5E", v_.moment[i]);
          max_failure_part(i);
        } else if (!failure_time_part(i)) {
          length_and_moment(i);
          if (c_.fp)
            out_.print("             %13.5E%13.5E%13.5E%13.5E", v_.fp[fp1][i], v_.fp[fn1][i],
                       v_.fp[fp2][i], v_.fp[fn2][i]);
          out_.print("\n");
        }
        break;
      case spotweld_solid:
        out_.print("spotweld solid ID   %8d", id);
        if (has_max_failure(i)) {
          out_.print("%13.5E", v_.length[i]);
          max_failure_part(i);
        } else if (!failure_time_part(i)) {
          length_and_moment(i);
          torsion_end(i);
        }
        break;
      case non_nodal:
        out_.print("nonnodal cnst  ID   %8d", id);
        non_nodal_part(i, e++);
        break;
      case spotweld_assembly:
        out_.print("spotweld assmy ID   %8d", id);
        if (!failure_time_part(i)) {
          length_and_moment(i);
          torsion_end(i);
        }
        break;
      default:
        out_.print("\n");
        break;
    }
  }

  bool has_max_failure(size_t i) const {
    return c_.max_failure && v_.max_failure[max_failure][i] > 0;
  }
  void max_failure_part(size_t i) const {
    out_.print(" fcmx=%s t=%s\n", tochar2(7, v_.max_failure[max_failure][i]).c_str(),
               tochar2(8, v_.max_failure[max_failure_time][i]).c_str());
  }
  // The failure time of a failed weld; false when it has not failed.
  bool failure_time_part(size_t i) const {
    if (!(v_.failure_time[i] > 0)) return false;
    out_.print("               failure time=%12.4E\n", v_.failure_time[i]);
    return true;
  }
  // Length, then the resultant moment or blanks in its place.
  void length_and_moment(size_t i) const {
    out_.print("%13.5E", v_.length[i]);
    if (v_.with_moment)
      out_.print("%13.5E", v_.moment[i]);
    else
      out_.print("             ");
  }
  void torsion_end(size_t i) const {
    if (v_.with_torsion)
      out_.print("%13.5E\n", v_.torsion[i]);
    else
      out_.print("\n");
  }
  // A non-nodal constraint shows the e-th "emom" value; one beyond the values the state holds
  // is left out, with the blanks that lead to it.
  void non_nodal_part(size_t i, size_t e) const {
    const bool has_emom = e < c_.emom_count;
    if (v_.failure[i] != 0) {
      out_.print("  failure time=%12.4E", v_.failure_time[i]);
      if (has_emom) out_.print("  %13.5E", v_.emom[e]);
      out_.print("\n");
    } else if (has_emom) {
      out_.print("                             %13.5E\n", v_.emom[e]);
    } else {
      out_.print("\n");
    }
  }

  Lines &out_;
  const Constraints &c_;
  const ConstraintValues &v_;
};

// Each state is read whole, then written one line per constraint.
struct Swforc {
  using Setup = Constraints;
  // A state without the resultant-moment or torsion column removes it from the rest of the file.
  struct Walk {
    bool lost_moment = false, lost_torsion = false;
  };
  using State = ConstraintValues;

  static Lines *setup(Translation &run, Setup &constraints) {
    constraints.read(run.handle());
    return open_titled(run, Legend::none);
  }

  static Read read(const Reading &at, const Setup &c, Walk &walk, State &v) {
    const int h = at.handle;
    const int64_t n = static_cast<int64_t>(c.count);
    if (!(read_value(h, "time", v.time) && v.forces.read(h, n) && read_failure(h, c, v) &&
          read_array(h, "failure_time", n, v.failure_time)))
      return Read::failed;
    read_or_zeros(h, "length", c.count, v.length);
    if (c.emom_count > 0 && !read_array(h, "emom", static_cast<int64_t>(c.emom_count), v.emom))
      return Read::failed;
    v.with_moment = c.moment && !walk.lost_moment && read_array(h, "resultant_moment", n, v.moment);
    walk.lost_moment = c.moment && !v.with_moment;
    v.with_torsion = c.torsion && !walk.lost_torsion && read_array(h, "torsion", n, v.torsion);
    walk.lost_torsion = c.torsion && !v.with_torsion;
    return complete_if((!c.fp || v.fp.read(h, n)) && (!c.max_failure || v.max_failure.read(h, n)));
  }

  static void print(Lines &out, const Setup &c, const State &v) {
    ConstraintLines(out, c, v).write();
  }

 private:
  // "failure", or else the integer "failure_flag" taken as reals.
  static bool read_failure(int h, const Constraints &c, ConstraintValues &v) {
    const int64_t n = static_cast<int64_t>(c.count);
    if (read_array(h, "failure", n, v.failure)) return true;
    if (!read_array(h, "failure_flag", n, v.failure_flag)) return false;
    float *f = v.failure.resize(c.count);
    for (size_t i = 0; i < c.count; ++i) f[i] = static_cast<float>(v.failure_flag[i]);
    return true;
  }
};

}  // namespace

void translate_spcforc(Run &run, int handle) {
  translate_kind<Spcforc, KindRow::spcforc>(run, handle);
}

void translate_swforc(Run &run, int handle) {
  translate_kind<Swforc, KindRow::swforc>(run, handle);
}

}  // namespace m2t
