// misc_histories.cpp -- five small histories with one id array in their metadata and a fixed set
// of per-state arrays: curve values (translate_curvout, file curvout), pulley elements
// (translate_pllyout, pllyout), fluid-structure coupling surfaces (translate_dbfsi, dbfsi), ALE
// sensors (translate_dbsensor, dbsensor) and pressure-tube nodes (translate_prtube, prtube).
//
// They share one engine, History: a kind names what it reads and whether it has title lines, a
// legend and a state cycle, and writes its own header and state lines. To add a kind of this
// layout: its row in kinds.def, a struct deriving from History with those names and its print,
// and its translator calling translate_kind.
#include <cstddef>
#include <cstdint>
#include <span>

#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

struct Layout {
  bool title;   // the two title lines
  bool legend;  // a legend after them
  bool cycle;   // every state has a "cycle"
};

using Ids = ArrayBuffer<int32_t>;

// The contract of kind.h for a history of this layout. Kind gives its names (ids, reals,
// integers), its Layout, a header written once after the title and legend, and print; Time and
// Real are the types of its "time" and of its real arrays.
template <class Kind, class Time, class Real>
struct History {
  struct Setup {
    Ids ids;
  };
  // "time", "cycle" where the kind has one, and the kind's arrays of reals and of integers, one
  // value per id each.
  struct State {
    Time time{};
    int32_t cycle = 0;
    ArrayBlock<Real> reals{Kind::reals};
    ArrayBlock<int32_t> integers{Kind::integers};
    bool first;  // the first state of the file
  };
  struct Walk {
    bool first = true;
  };

  static Lines *setup(Translation &run, Setup &setup) {
    read_list(run.handle(), Kind::ids, setup.ids);
    Lines *out = run.open(run.kind().files);
    if (!out) return nullptr;
    if (Kind::layout.title) run.title(*out);
    if (Kind::layout.legend) run.legend(*out);
    Kind::header(*out, static_cast<int32_t>(setup.ids.size()));
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, Walk &walk, State &v) {
    const int64_t n = static_cast<int32_t>(setup.ids.size());
    if (!read_value(at.handle, "time", v.time) ||
        (Kind::layout.cycle && !read_value(at.handle, "cycle", v.cycle)) ||
        !v.reals.read(at.handle, n) || !v.integers.read(at.handle, n))
      return Read::failed;
    v.first = walk.first;
    walk.first = false;
    return Read::complete;
  }

  static void header(Lines &, int32_t) {}
};

// Each kind: its names, its Layout, the arrays it reads (by their place in the table, as the
// enums say), its header and the lines of a state.

struct Curvout : History<Curvout, float, float> {
  static constexpr const char *ids = "ids";
  static constexpr Layout layout = {.title = true, .legend = true, .cycle = true};
  static constexpr const char *reals[] = {"values"};
  static constexpr std::span<const char *const> integers = {};

  static void print(Lines &out, const Setup &setup, const State &v) {
    const Ids &ids = setup.ids;
    out.print("\n curve data for time step %10d ( at time%12.5E )\n", v.cycle, v.time);
    out.print("\n curve id    ordinate\n");
    for (size_t i = 0; i < v.reals.count(); ++i) out.print("%9d%13.4E\n", ids[i], v.reals[0][i]);
  }
};

struct Pllyout : History<Pllyout, double, float> {
  static constexpr const char *ids = "ids";
  static constexpr Layout layout = {.title = true, .legend = false, .cycle = true};
  enum : size_t { kSlip, kSlipRate, kWrapAngle, kForce };
  static constexpr const char *reals[] = {"slip", "slip_rate", "wrap_angle", "force"};
  enum : size_t { kBeam1, kBeam2 };
  static constexpr const char *integers[] = {"beam1", "beam2"};

  static void print(Lines &out, const Setup &setup, const State &v) {
    const Ids &ids = setup.ids;
    const ArrayBlock<float> &r = v.reals;
    const ArrayBlock<int32_t> &beam = v.integers;
    out.print("\n\n p u l l e y   e l e m e n t   o u t p u t   ");
    out.print("f o r   t i m e   s t e p%9d  ( at time%14.7E )\n", v.cycle, v.time);
    out.print("\n    pulley #    beam 1 #    beam 2 #          slip");
    out.print("      sliprate         force    wrap angle\n");
    for (size_t i = 0; i < r.count(); ++i)
      out.print("\n%12d%12d%12d%14.5E%14.5E%14.5E%14.5E\n", ids[i], beam[kBeam1][i],
                beam[kBeam2][i], r[kSlip][i], r[kSlipRate][i], r[kForce][i], r[kWrapAngle][i]);
    out.print("\n");
  }
};

struct Dbfsi : History<Dbfsi, float, float> {
  static constexpr const char *ids = "ids";
  static constexpr Layout layout = {.title = false, .legend = false, .cycle = false};
  enum : size_t { kFx, kFy, kFz, kPres, kMout, kObsolete, kGx, kGy, kGz, kPtmp, kPDt };
  static constexpr const char *reals[] = {"fx", "fy", "fz", "pres", "mout", "obsolete",
                                          "gx", "gy", "gz", "Ptmp", "PDt"};
  static constexpr std::span<const char *const> integers = {};

  static void header(Lines &out, int32_t n) {
    out.print_cold("     Fluid-structure interaction output\n");
    out.print_cold("     Number of surfaces:%10d\n\n", n);
    out.print_cold(
        "        id          p            fx            fy            fz             mout\n"
        "                obsolete         fx-lc         fy-lc         fz-lc         Ptemp"
        "         PDtmp\n");
  }
  static void print(Lines &out, const Setup &setup, const State &v) {
    const Ids &ids = setup.ids;
    const ArrayBlock<float> &r = v.reals;
    out.print("         time=%13.5E\n", v.time);
    for (size_t i = 0; i < r.count(); ++i) {
      out.print("%10d%14.4E%14.4E%14.4E%14.4E%14.4E\n", ids[i], r[kPres][i], r[kFx][i], r[kFy][i],
                r[kFz][i], r[kMout][i]);
      out.print("          %14.4E%14.4E%14.4E%14.4E%14.4E%14.4E\n\n", r[kObsolete][i], r[kGx][i],
                r[kGy][i], r[kGz][i], r[kPtmp][i], r[kPDt][i]);
    }
  }
};

struct Dbsensor : History<Dbsensor, float, float> {
  static constexpr const char *ids = "ids";
  static constexpr Layout layout = {.title = false, .legend = false, .cycle = false};
  enum : size_t { kX, kY, kZ, kPressure, kTemperature };
  static constexpr const char *reals[] = {"x", "y", "z", "pressure", "temperature"};
  static constexpr const char *integers[] = {"solid_id"};

  // The column line ends without a newline: each state's time line begins with one.
  static void header(Lines &out, int32_t n) {
    out.print_cold("     ALE sensors output\n");
    out.print_cold("     Number of sensors:%10d\n\n\n\n", n);
    out.print_cold("        id          x            y             z             p    Cpld Solid");
  }
  static void print(Lines &out, const Setup &setup, const State &v) {
    const Ids &ids = setup.ids;
    const ArrayBlock<float> &r = v.reals;
    out.print("\n   time=%13.5E\n", v.time);
    for (size_t i = 0; i < r.count(); ++i)
      out.print("%10d%14.4E%14.4E%14.4E%14.4E%10d%14.4E\n", ids[i], r[kX][i], r[kY][i], r[kZ][i],
                r[kPressure][i], v.integers[0][i], r[kTemperature][i]);
  }
};

struct Prtube : History<Prtube, double, double> {
  static constexpr const char *ids = "nids";
  static constexpr Layout layout = {.title = true, .legend = false, .cycle = true};
  static constexpr const char *reals[] = {"area", "pressure", "velocity", "density"};
  static constexpr std::span<const char *const> integers = {};

  // The cycle is read and not written.
  static void print(Lines &out, const Setup &setup, const State &v) {
    const Ids &ids = setup.ids;
    const ArrayBlock<double> &r = v.reals;
    if (v.first) out.print_cold(" nodal pressures in pressure tube\n\n");
    out.print(" output at time =%14.5E\n", v.time);
    for (size_t i = 0; i < r.count(); ++i)
      out.print(" node=%8d area=%14.4E pressure=%14.4E velocity=%14.4E density=%14.4E\n", ids[i],
                r[0][i], r[1][i], r[2][i], r[3][i]);
  }
};

}  // namespace

void translate_curvout(Run &run, int handle) {
  translate_kind<Curvout, KindRow::curvout>(run, handle);
}
void translate_pllyout(Run &run, int handle) {
  translate_kind<Pllyout, KindRow::pllyout>(run, handle);
}
void translate_dbfsi(Run &run, int handle) { translate_kind<Dbfsi, KindRow::dbfsi>(run, handle); }
void translate_dbsensor(Run &run, int handle) {
  translate_kind<Dbsensor, KindRow::dbsensor>(run, handle);
}
void translate_prtube(Run &run, int handle) {
  translate_kind<Prtube, KindRow::prtube>(run, handle);
}

}  // namespace m2t
