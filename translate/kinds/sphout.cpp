// sphout.cpp -- translate_sphout: the smoothed-particle results (/sphout) as the text file sphout.
// Each state writes four tables over all particles (stresses; strains; density, smoothing length,
// neighbours, activity and temperature; yield, effective stress and the particle's state name)
// and, when the database holds them, a fifth table of strain rates.
#include <cstddef>
#include <cstdint>

#include "translate/array_block.h"
#include "translate/name_table.h"
#include "translate/kind.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The real arrays of a state, by their place in kValues.
enum Value : size_t {
  kSigXX, kSigYY, kSigZZ, kSigXY, kSigYZ, kSigZX,
  kEpsXX, kEpsYY, kEpsZZ, kEpsXY, kEpsYZ, kEpsZX,
  kDensity, kSmooth, kYield, kEffsg, kTemperature,
};
constexpr const char *kValues[] = {
    "sig_xx", "sig_yy", "sig_zz", "sig_xy", "sig_yz", "sig_zx",  "eps_xx", "eps_yy",     "eps_zz",
    "eps_xy", "eps_yz", "eps_zx", "density", "smooth", "yield", "effsg", "temperature"};
enum Integer : size_t { kNeigh, kAct, kState };
constexpr const char *kIntegers[] = {"neigh", "act", "state"};
constexpr const char *kRates[] = {"epsr--xx", "epsr--yy", "epsr--zz",
                                  "epsr--xy", "epsr--yz", "epsr--zx"};

enum class Rates { undecided, off, on };

struct Sphout {
  struct Setup {
    // Particles whose materials cannot be read are not written.
    ArrayBuffer<int32_t> ids, mat;
    NameTable state_names;
  };
  struct Walk {
    // The first complete state tells whether the database holds strain rates.
    Rates rates = Rates::undecided;
  };
  struct State {
    float time;
    int32_t cycle;
    ArrayBlock<float> v{kValues};
    ArrayBlock<int32_t> k{kIntegers};
    ArrayBlock<float> rate{kRates};
    bool rates;       // the strain-rate table is printed
  };

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    read_list(handle, "ids", setup.ids);
    if (!read_array(handle, "mat", static_cast<int64_t>(setup.ids.size()), setup.mat))
      setup.ids.resize(0);
    setup.state_names =
        NameTable(handle, "states", {.slots = 6, .name_length = 15, .characters = 144});
    Lines *out = run.open(run.kind().files);
    if (!out) return nullptr;
    run.title(*out);
    run.legend(*out);
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, Walk &walk, State &state) {
    const int handle = at.handle;
    const int64_t n = static_cast<int64_t>(setup.ids.size());
    if (!read_value(handle, "time", state.time) || !read_value(handle, "cycle", state.cycle) ||
        !state.v.read(handle, n) || !state.k.read(handle, n))
      return Read::failed;
    if (walk.rates == Rates::undecided)
      walk.rates = variable_length(handle, "epsr--xx") == n ? Rates::on : Rates::off;
    state.rates = walk.rates == Rates::on;
    // A state whose strain rates cannot be read keeps its other tables and ends the walk.
    if (state.rates && !state.rate.read(handle, n)) {
      state.rates = false;
      return Read::partial;
    }
    return Read::complete;
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const ArrayBuffer<int32_t> &ids = setup.ids, &mat = setup.mat;
    const ArrayBlock<float> &v = state.v, &rate = state.rate;
    const ArrayBlock<int32_t> &k = state.k;
    out.print("\n\n\n S P H   o u t p u t       at time%11.4E", state.time);
    out.print("     for  time  step%10d\n", state.cycle);
    out.print("\n particle  mat    sig-xx      sig-yy      sig-zz");
    out.print("      sig-xy      sig-yz      sig-zx  \n");
    for (size_t i = 0; i < v.count(); ++i)
      out.print("%8d%6d%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", ids[i], mat[i], v[kSigXX][i],
                v[kSigYY][i], v[kSigZZ][i], v[kSigXY][i], v[kSigYZ][i], v[kSigZX][i]);
    out.print("\n particle  mat    eps-xx      eps-yy      eps-zz");
    out.print("      eps-xy      eps-yz      eps-zx \n");
    for (size_t i = 0; i < v.count(); ++i)
      out.print("%8d%6d%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", ids[i], mat[i], v[kEpsXX][i],
                v[kEpsYY][i], v[kEpsZZ][i], v[kEpsXY][i], v[kEpsYZ][i], v[kEpsZX][i]);
    out.print("\n particle  mat    density     smooth     neigh   act  temperature\n");
    for (size_t i = 0; i < v.count(); ++i)
      out.print("%8d%6d%12.4E%12.4E%7d%6d  %12.4E\n", ids[i], mat[i], v[kDensity][i],
                v[kSmooth][i], k[kNeigh][i], k[kAct][i], v[kTemperature][i]);
    out.print("\n particle  mat    yield       effsg       state \n");
    for (size_t i = 0; i < v.count(); ++i)
      out.print("%8d%6d%12.4E%12.4E   %7s\n", ids[i], mat[i], v[kYield][i], v[kEffsg][i],
                setup.state_names.name(k[kState][i]));

    if (state.rates) {
      out.print("\n particle  mat   epsr-xx     epsr-yy     epsr-zz");
      out.print("     epsr-xy     epsr-yz     epsr-zx  \n");
      for (size_t i = 0; i < rate.count(); ++i)
        out.print("%8d%6d%12.4E%12.4E%12.4E%12.4E%12.4E%12.4E\n", ids[i], mat[i], rate[0][i],
                  rate[1][i], rate[2][i], rate[3][i], rate[4][i], rate[5][i]);
    }
  }
};

}  // namespace

void translate_sphout(Run &run, int handle) {
  translate_kind<Sphout, KindRow::sphout>(run, handle);
}

}  // namespace m2t
