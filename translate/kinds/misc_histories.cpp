// misc_histories.cpp -- five small histories with one id array in their metadata and a fixed set
// of per-state arrays: curve values (translate_curvout, file curvout), pulley elements
// (translate_pllyout, pllyout), fluid-structure coupling surfaces (translate_dbfsi, dbfsi), ALE
// sensors (translate_dbsensor, dbsensor) and pressure-tube nodes (translate_prtube, prtube).
//
// One translator serves them all; each kind is a table of what it reads and whether it has title
// lines, a legend and a state cycle, with its own header and state lines.
#include <cstddef>
#include <cstdint>
#include <span>

#include "translate/array_block.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// One state of a kind: "time", "cycle" where the kind has one, and the kind's arrays of reals and
// of integers, n values each.
template <class Time, class Real>
struct StateValues {
  StateValues(std::span<const char *const> real_names, std::span<const char *const> integer_names)
      : reals(real_names), integers(integer_names) {}

  bool read(int handle, int64_t n, bool with_cycle) {
    return read_value(handle, "time", time) &&
           (!with_cycle || read_value(handle, "cycle", cycle)) && reals.read(handle, n) &&
           integers.read(handle, n);
  }

  Time time{};
  int32_t cycle = 0;
  ArrayBlock<Real> reals;
  ArrayBlock<int32_t> integers;
};

struct Layout {
  bool title;   // the two title lines
  bool legend;  // a legend after them
  bool cycle;   // every state has a "cycle"
};

using Ids = ArrayBuffer<int32_t>;

// Each kind: its names, its Layout, the arrays it reads (by their place in the table, as the
// enums say), a header written once after the title and legend, and the lines of a state
// (`first`: the first state of the file).

struct Curvout {
  using Values = StateValues<float, float>;
  static constexpr const char *kind = "curvout";
  static constexpr const char *progress = "Extracting CURVOUT data";
  static constexpr const char *ids = "ids";
  static constexpr Layout layout = {.title = true, .legend = true, .cycle = true};
  static constexpr const char *reals[] = {"values"};
  static constexpr std::span<const char *const> integers = {};

  static void header(OutputFile &, int32_t) {}
  static void state(OutputFile &out, const Ids &ids, const Values &v, bool) {
    out.print("\n curve data for time step %10d ( at time%12.5E )\n", v.cycle, v.time);
    out.print("\n curve id    ordinate\n");
    for (size_t i = 0; i < v.reals.count(); ++i) out.print("%9d%13.4E\n", ids[i], v.reals[0][i]);
  }
};

struct Pllyout {
  using Values = StateValues<double, float>;
  static constexpr const char *kind = "pllyout";
  static constexpr const char *progress = "Extracting PLLYOUT data";
  static constexpr const char *ids = "ids";
  static constexpr Layout layout = {.title = true, .legend = false, .cycle = true};
  enum : size_t { kSlip, kSlipRate, kWrapAngle, kForce };
  static constexpr const char *reals[] = {"slip", "slip_rate", "wrap_angle", "force"};
  enum : size_t { kBeam1, kBeam2 };
  static constexpr const char *integers[] = {"beam1", "beam2"};

  static void header(OutputFile &, int32_t) {}
  static void state(OutputFile &out, const Ids &ids, const Values &v, bool) {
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

struct Dbfsi {
  using Values = StateValues<float, float>;
  static constexpr const char *kind = "dbfsi";
  static constexpr const char *progress = "Extracting DBFSI data";
  static constexpr const char *ids = "ids";
  static constexpr Layout layout = {.title = false, .legend = false, .cycle = false};
  enum : size_t { kFx, kFy, kFz, kPres, kMout, kObsolete, kGx, kGy, kGz, kPtmp, kPDt };
  static constexpr const char *reals[] = {"fx", "fy", "fz", "pres", "mout", "obsolete",
                                          "gx", "gy", "gz", "Ptmp", "PDt"};
  static constexpr std::span<const char *const> integers = {};

  static void header(OutputFile &out, int32_t n) {
    out.print_cold("     Fluid-structure interaction output\n");
    out.print_cold("     Number of surfaces:%10d\n\n", n);
    out.print_cold(
        "        id          p            fx            fy            fz             mout\n"
        "                obsolete         fx-lc         fy-lc         fz-lc         Ptemp"
        "         PDtmp\n");
  }
  static void state(OutputFile &out, const Ids &ids, const Values &v, bool) {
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

struct Dbsensor {
  using Values = StateValues<float, float>;
  static constexpr const char *kind = "dbsensor";
  static constexpr const char *progress = "Extracting DBSENSOR data";
  static constexpr const char *ids = "ids";
  static constexpr Layout layout = {.title = false, .legend = false, .cycle = false};
  enum : size_t { kX, kY, kZ, kPressure, kTemperature };
  static constexpr const char *reals[] = {"x", "y", "z", "pressure", "temperature"};
  static constexpr const char *integers[] = {"solid_id"};

  // The column line ends without a newline: each state's time line begins with one.
  static void header(OutputFile &out, int32_t n) {
    out.print_cold("     ALE sensors output\n");
    out.print_cold("     Number of sensors:%10d\n\n\n\n", n);
    out.print_cold("        id          x            y             z             p    Cpld Solid");
  }
  static void state(OutputFile &out, const Ids &ids, const Values &v, bool) {
    const ArrayBlock<float> &r = v.reals;
    out.print("\n   time=%13.5E\n", v.time);
    for (size_t i = 0; i < r.count(); ++i)
      out.print("%10d%14.4E%14.4E%14.4E%14.4E%10d%14.4E\n", ids[i], r[kX][i], r[kY][i], r[kZ][i],
                r[kPressure][i], v.integers[0][i], r[kTemperature][i]);
  }
};

struct Prtube {
  using Values = StateValues<double, double>;
  static constexpr const char *kind = "prtube";
  static constexpr const char *progress = "Extracting PRTUBE data";
  static constexpr const char *ids = "nids";
  static constexpr Layout layout = {.title = true, .legend = false, .cycle = true};
  static constexpr const char *reals[] = {"area", "pressure", "velocity", "density"};
  static constexpr std::span<const char *const> integers = {};

  static void header(OutputFile &, int32_t) {}
  // The cycle is read and not written.
  static void state(OutputFile &out, const Ids &ids, const Values &v, bool first) {
    const ArrayBlock<double> &r = v.reals;
    if (first) out.print_cold(" nodal pressures in pressure tube\n\n");
    out.print(" output at time =%14.5E\n", v.time);
    for (size_t i = 0; i < r.count(); ++i)
      out.print(" node=%8d area=%14.4E pressure=%14.4E velocity=%14.4E density=%14.4E\n", ids[i],
                r[0][i], r[1][i], r[2][i], r[3][i]);
  }
};

template <class Kind>
int translate_history(int handle) {
  Translation run(handle, Kind::kind, Kind::progress);
  if (!run.entered()) return 0;
  Ids ids;
  read_list(handle, Kind::ids, ids);
  const int32_t n = static_cast<int32_t>(ids.size());
  OutputFile *out = run.open(Kind::kind);
  if (!out) return 0;
  if (Kind::layout.title) run.title(*out);
  if (Kind::layout.legend) run.legend(*out);
  Kind::header(*out, n);

  typename Kind::Values values(Kind::reals, Kind::integers);
  for ([[maybe_unused]] const State &s : run.states()) {
    if (!values.read(handle, n, Kind::layout.cycle)) break;
    Kind::state(*out, ids, values, run.state_count() == 0);
    run.count_state();
  }
  return 0;
}

}  // namespace

int translate_curvout(int handle) { return translate_history<Curvout>(handle); }
int translate_pllyout(int handle) { return translate_history<Pllyout>(handle); }
int translate_dbfsi(int handle) { return translate_history<Dbfsi>(handle); }
int translate_dbsensor(int handle) { return translate_history<Dbsensor>(handle); }
int translate_prtube(int handle) { return translate_history<Prtube>(handle); }

}  // namespace m2t
