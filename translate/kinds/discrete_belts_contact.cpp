// discrete_belts_contact.cpp -- four small kinds of one sequence: translate_deforc (discrete
// spring and damper forces), translate_sbtout (seat belts, slip rings and retractors),
// translate_gceout (contact entity resultants) and translate_sleout (contact interface energies).
// Each reads its metadata, writes the title, its legend where it has one and a fixed heading, and
// then every state until one lacks a mandatory variable.
#include <cstdint>

#include "translate/array_block.h"
#include "translate/read_values.h"
#include "translate/translation.h"
#include "translate/translators.h"

namespace m2t {
namespace {

enum class Legend { none, metadata };

// The common sequence. Kind reads its metadata when constructed (current directory: the
// metadata directory) and has heading(out), written once after the title and legend, and
// read_state() and write_state(out) for each state.
template <class Kind>
int translate_kind(int handle, const char *kind, const char *progress_line, Legend legend) {
  Translation run(handle, kind, progress_line);
  if (!run.entered()) return 0;
  Kind k(handle);
  OutputFile *out = run.open(kind);
  if (!out) return 0;
  run.title(*out);
  if (legend == Legend::metadata) run.legend(*out);
  k.heading(*out);
  for ([[maybe_unused]] const State &s : run.states()) {
    if (!k.read_state()) break;
    k.write_state(*out);
    run.count_state();
  }
  return 0;
}

// Discrete springs and dampers: a block of five lines per element, labelled as forces for a
// translational element and as moments for a rotational one.
class Deforc {
 public:
  explicit Deforc(int handle) : h_(handle), n_(read_list(handle, "ids", ids_)) {
    read_or_zeros(handle, "irot", n_, rotational_);
  }

  void heading(OutputFile &) const {}

  bool read_state() {
    return read_value(h_, "time", time_) && values_.read(h_, static_cast<int64_t>(n_));
  }

  void write_state(OutputFile &out) const {
    out.print("\n time.........................%14.5E\n", time_);
    for (size_t i = 0; i < n_; ++i) {
      out.print(" spring/damper number.........%10d\n", ids_[i]);
      if (rotational_[i] == 0) {
        out.print(" x-force......................%14.5E\n", values_[x_force][i]);
        out.print(" y-force......................%14.5E\n", values_[y_force][i]);
        out.print(" z-force......................%14.5E\n", values_[z_force][i]);
        out.print(" resultant force..............%14.5E\n", values_[resultant_force][i]);
        out.print(" change in length.............%14.5E\n", values_[displacement][i]);
      } else {
        out.print(" x-moment.....................%14.5E\n", values_[x_force][i]);
        out.print(" y-moment.....................%14.5E\n", values_[y_force][i]);
        out.print(" z-moment.....................%14.5E\n", values_[z_force][i]);
        out.print(" resultant moment.............%14.5E\n", values_[resultant_force][i]);
        out.print(" relative rotation............%14.5E\n", values_[displacement][i]);
      }
    }
  }

 private:
  enum { x_force, y_force, z_force, resultant_force, displacement };

  int h_;
  ArrayBuffer<int32_t> ids_, rotational_;
  size_t n_;
  float time_ = 0;
  ArrayBlock<float> values_{
      {"x_force", "y_force", "z_force", "resultant_force", "displacement"}};
};

// Seat belts, then slip rings, then retractors; a group without ids is left out.
class Sbtout {
 public:
  explicit Sbtout(int handle)
      : h_(handle),
        belts_(read_list(handle, "belt_ids", belt_ids_)),
        rings_(read_list(handle, "slipring_ids", ring_ids_)),
        retractors_(read_list(handle, "retractor_ids", retractor_ids_)) {}

  void heading(OutputFile &out) const {
    out.print_cold("\n\n\n\n S E A T B E L T    O U T P U T\n\n");
  }

  bool read_state() {
    return read_value(h_, "time", time_) &&
           (belts_ == 0 || belts_data_.read(h_, static_cast<int64_t>(belts_))) &&
           (rings_ == 0 || read_array(h_, "ring_slip", static_cast<int64_t>(rings_), ring_slip_)) &&
           (retractors_ == 0 || retractors_data_.read(h_, static_cast<int64_t>(retractors_)));
  }

  void write_state(OutputFile &out) const {
    out.print("\n\n time...........................%16.5E\n", time_);
    for (size_t i = 0; i < belts_; ++i) {
      out.print("\n seat belt number...............%8d\n", belt_ids_[i]);
      out.print(" force..........................%16.5E\n", belts_data_[belt_force][i]);
      out.print(" current length.................%16.5E\n", belts_data_[belt_length][i]);
    }
    for (size_t i = 0; i < rings_; ++i) {
      out.print("\n slip ring number...............%8d\n", ring_ids_[i]);
      out.print(" total slip from side 1 to .....%16.5E\n", ring_slip_[i]);
    }
    for (size_t i = 0; i < retractors_; ++i) {
      out.print("\n retractor number...............%8d\n", retractor_ids_[i]);
      out.print(" pull-out to date...............%14.5E\n", retractors_data_[pull_out][i]);
      out.print(" force in attached element......%14.5E\n", retractors_data_[retractor_force][i]);
    }
  }

 private:
  enum { belt_force, belt_length };
  enum { pull_out, retractor_force };

  int h_;
  ArrayBuffer<int32_t> belt_ids_, ring_ids_, retractor_ids_;
  size_t belts_, rings_, retractors_;
  float time_ = 0;
  ArrayBlock<float> belts_data_{{"belt_force", "belt_length"}};
  ArrayBuffer<float> ring_slip_;
  ArrayBlock<float> retractors_data_{{"retractor_pull_out", "retractor_force"}};
};

// Contact entities: a force line and a moment line per entity.
class Gceout {
 public:
  explicit Gceout(int handle) : h_(handle), n_(read_list(handle, "ids", ids_)) {}

  void heading(OutputFile &out) const {
    out.print_cold("\n\n\n\n c o n t a c t   e n t i t i e s   r e s u l t");
    out.print_cold(" a n t s\n\n\n\n");
    out.print_cold("       material#   time      x-force     y-force     z-force");
    out.print_cold("    magnitude\n");
    out.print_cold("line#2  resultant moments    x-moment    y-moment    z-moment");
    out.print_cold("   magnitude\n");
  }

  bool read_state() {
    return read_value(h_, "time", time_) && values_.read(h_, static_cast<int64_t>(n_));
  }

  void write_state(OutputFile &out) const {
    for (size_t i = 0; i < n_; ++i) {
      out.print("%12d  %12.4E%12.4E%12.4E%12.4E%12.4E\n", ids_[i], time_, values_[x_force][i],
                values_[y_force][i], values_[z_force][i], values_[force_magnitude][i]);
      out.print("                          %12.4E%12.4E%12.4E%12.4E\n", values_[x_moment][i],
                values_[y_moment][i], values_[z_moment][i], values_[moment_magnitude][i]);
    }
    out.print("\n");
  }

 private:
  enum { x_force, y_force, z_force, x_moment, y_moment, z_moment, force_magnitude,
         moment_magnitude };

  int h_;
  ArrayBuffer<int32_t> ids_;
  size_t n_;
  float time_ = 0;
  ArrayBlock<float> values_{{"x_force", "y_force", "z_force", "x_moment", "y_moment", "z_moment",
                              "force_magnitude", "moment_magnitude"}};
};

// Contact interfaces: slave and master energies per interface, a master value stored only for
// the interfaces that have a master side; friction columns when the first state has them.
class Sleout {
 public:
  explicit Sleout(int handle) : h_(handle), n_(read_list(handle, "ids", ids_)) {
    read_or_zeros(handle, "single_sided", n_, single_sided_);
    // The transducer column is there when "is_transducer" has one flag per interface (an absent
    // one has none, which fits a list without interfaces); flags that cannot be read show as 0.
    transducer_ = static_cast<size_t>(entity_count(handle, "is_transducer")) == n_;
    if (transducer_) {
      read_or_zeros(handle, "is_transducer", n_, transducers_);
      transducer_ = transducers_.size() == n_;
    }
    for (size_t i = 0; i < n_; ++i) masters_ += single_sided_[i] == 0;
  }

  void heading(OutputFile &) const {}

  bool read_state() {
    if (friction_ == Friction::undecided)
      friction_ = variable_length(h_, "total_friction") > 0 ? Friction::on : Friction::off;
    const int64_t n = static_cast<int64_t>(n_);
    return read_value(h_, "time", time_) && read_value(h_, "cycle", cycle_) &&
           read_array(h_, "slave", n, slave_) &&
           (masters_ == 0 || read_array(h_, "master", masters_, master_)) &&
           read_value(h_, "total_slave", total_slave_) &&
           read_value(h_, "total_master", total_master_) &&
           read_value(h_, "total_energy", total_energy_) &&
           (friction_ == Friction::off || (read_value(h_, "total_friction", total_friction_) &&
                                           read_array(h_, "friction_energy", n, friction_energy_)));
  }

  void write_state(OutputFile &out) const {
    const bool friction = friction_ == Friction::on;
    out.print("\n\n\n contact interface energy file, time=%14.7E\n", time_);
    out.print("    #            slave       master        cycle=%14d", cycle_);
    if (friction && transducer_)
      out.print("    frictional  transducer\n\n");
    else if (friction)
      out.print("    frictional\n\n");
    else if (transducer_)
      out.print("                transducer\n\n");
    else
      out.print("\n\n");

    int64_t j = 0;  // the next stored master value
    for (size_t i = 0; i < n_; ++i) {
      const double master = single_sided_[i] != 0 ? 0.0 : master_[static_cast<size_t>(j++)];
      out.print("%10d%13.4E%13.4E", ids_[i], slave_[i], master);
      if (friction) {
        out.print("                            %13.4E", friction_energy_[i]);
        if (transducer_) out.print("%8d", transducers_[i]);
      } else if (transducer_) {
        out.print("                                         %8d", transducers_[i]);
      }
      out.print("\n");
    }

    out.print("\n summary   total slave side=%14.7E\n", total_slave_);
    out.print("           total mastr side=%14.7E\n", total_master_);
    if (friction) {
      out.print("           total energy    =%14.7E\n", total_energy_);
      out.print("           friction energy =%14.7E\n\n\n\n", total_friction_);
    } else {
      out.print("           total energy    =%14.7E\n\n\n\n", total_energy_);
    }
  }

 private:
  enum class Friction { undecided, on, off };

  int h_;
  ArrayBuffer<int32_t> ids_, single_sided_, transducers_;
  size_t n_;
  bool transducer_;
  int64_t masters_ = 0;
  Friction friction_ = Friction::undecided;
  float time_ = 0, total_slave_ = 0, total_master_ = 0, total_energy_ = 0, total_friction_ = 0;
  int32_t cycle_ = 0;
  ArrayBuffer<float> slave_, master_, friction_energy_;
};

}  // namespace

int translate_deforc(int handle) {
  return translate_kind<Deforc>(handle, "deforc", "Extracting DEFORC data", Legend::metadata);
}

int translate_sbtout(int handle) {
  return translate_kind<Sbtout>(handle, "sbtout", "Extracting SBTOUT data", Legend::metadata);
}

int translate_gceout(int handle) {
  return translate_kind<Gceout>(handle, "gceout", "Extracting GCEOUT data", Legend::none);
}

int translate_sleout(int handle) {
  return translate_kind<Sleout>(handle, "sleout", "Extracting SLEOUT data", Legend::metadata);
}

}  // namespace m2t
