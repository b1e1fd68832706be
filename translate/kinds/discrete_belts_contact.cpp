// discrete_belts_contact.cpp -- four small kinds of one sequence: translate_deforc (discrete
// spring and damper forces), translate_sbtout (seat belts, slip rings and retractors),
// translate_gceout (contact entity resultants) and translate_sleout (contact interface energies).
// Each reads its metadata, writes the title, its legend where it has one and a fixed heading, and
// then every state until one lacks a mandatory variable.
#include <cstdint>

#include "translate/array_block.h"
#include "translate/kind.h"
#include "translate/kind_steps.h"
#include "translate/read_values.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// Discrete springs and dampers: a block of five lines per element, labelled as forces for a
// translational element and as moments for a rotational one.
struct Deforc {
  // Both arrays run in step: print takes the id and the rotational flag of an element with the
  // same index.
  struct Setup {
    ArrayBuffer<int32_t> ids, rotational;
  };
  struct State {
    float time;
    ArrayBlock<float> values{{"x_force", "y_force", "z_force", "resultant_force", "displacement"}};
  };
  // Row numbers into values, so they must keep the order of the names given to it:
  // v[resultant_force] is row 3, the fourth name. Changing one list without the other puts numbers
  // under the wrong labels.
  enum { x_force, y_force, z_force, resultant_force, displacement };

  // The ids come first because their count n sizes the flags. Zeros stand in for an "irot" that
  // cannot be read, and print then labels the elements as translational.
  static Lines *setup(Translation &run, Setup &setup) {
    const size_t n = read_list(run.handle(), "ids", setup.ids);
    read_or_zeros(run.handle(), "irot", n, setup.rotational);
    return open_titled(run, Legend::metadata);
  }

  // The number of values wanted per array comes from the metadata ids, not from the state, so
  // print can index the five rows by the position of an id.
  static Read read(const Reading &at, const Setup &setup, State &state) {
    return complete_if(read_timed(at.handle, state.time, state.values, setup.ids.size()));
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const ArrayBlock<float> &v = state.values;
    out.print("\n time.........................%14.5E\n", state.time);
    for (size_t i = 0; i < setup.ids.size(); ++i) {
      out.print(" spring/damper number.........%10d\n", setup.ids[i]);
      // The same five rows serve both cases and just the labels differ: v[displacement][i] is a
      // change in length for flag 0 and a relative rotation for a nonzero flag.
      if (setup.rotational[i] == 0) {
        out.print(" x-force......................%14.5E\n", v[x_force][i]);
        out.print(" y-force......................%14.5E\n", v[y_force][i]);
        out.print(" z-force......................%14.5E\n", v[z_force][i]);
        out.print(" resultant force..............%14.5E\n", v[resultant_force][i]);
        out.print(" change in length.............%14.5E\n", v[displacement][i]);
      } else {
        out.print(" x-moment.....................%14.5E\n", v[x_force][i]);
        out.print(" y-moment.....................%14.5E\n", v[y_force][i]);
        out.print(" z-moment.....................%14.5E\n", v[z_force][i]);
        out.print(" resultant moment.............%14.5E\n", v[resultant_force][i]);
        out.print(" relative rotation............%14.5E\n", v[displacement][i]);
      }
    }
  }
};

// Seat belts, then slip rings, then retractors; a group without ids is left out.
struct Sbtout {
  // The three lists are independent, and their sizes decide both what read asks of a state and how
  // often the loops of print run.
  struct Setup {
    ArrayBuffer<int32_t> belt_ids, ring_ids, retractor_ids;
  };
  struct State {
    float time;
    ArrayBlock<float> belts{{"belt_force", "belt_length"}};
    ArrayBuffer<float> ring_slip;
    ArrayBlock<float> retractors{{"retractor_pull_out", "retractor_force"}};
  };
  enum { belt_force, belt_length };
  // Numbering starts again at 0 because the retractors have a block of their own: pull_out is row
  // 0 of retractors, as belt_force is row 0 of belts.
  enum { pull_out, retractor_force };

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    read_list(handle, "belt_ids", setup.belt_ids);
    read_list(handle, "slipring_ids", setup.ring_ids);
    read_list(handle, "retractor_ids", setup.retractor_ids);
    Lines *out = open_titled(run, Legend::metadata);
    // The heading goes below the title and legend, once per file. Without an output file there is
    // nothing to write to, and the null is handed back to the caller.
    if (out) out->print_cold("\n\n\n\n S E A T B E L T    O U T P U T\n\n");
    return out;
  }

  // The chain stops at the first variable that fails. A group without ids is skipped before its
  // arrays are asked for, so their absence does not end the output. With 3 belts, no slip rings
  // and 2 retractors it wants the time, 3 values in both belt arrays and 2 in both retractor
  // arrays, and does not look for "ring_slip".
  static Read read(const Reading &at, const Setup &setup, State &state) {
    const int h = at.handle;
    const auto count = [](const ArrayBuffer<int32_t> &ids) {
      return static_cast<int64_t>(ids.size());
    };
    return complete_if(
        read_value(h, "time", state.time) &&
        (setup.belt_ids.size() == 0 || state.belts.read(h, count(setup.belt_ids))) &&
        (setup.ring_ids.size() == 0 ||
         read_array(h, "ring_slip", count(setup.ring_ids), state.ring_slip)) &&
        (setup.retractor_ids.size() == 0 || state.retractors.read(h, count(setup.retractor_ids))));
  }

  // A group that read skipped has no ids, so its loop runs zero times and its unread arrays are
  // not touched. The time line is written even if all three groups are empty.
  static void print(Lines &out, const Setup &setup, const State &state) {
    out.print("\n\n time...........................%16.5E\n", state.time);
    for (size_t i = 0; i < setup.belt_ids.size(); ++i) {
      out.print("\n seat belt number...............%8d\n", setup.belt_ids[i]);
      out.print(" force..........................%16.5E\n", state.belts[belt_force][i]);
      out.print(" current length.................%16.5E\n", state.belts[belt_length][i]);
    }
    for (size_t i = 0; i < setup.ring_ids.size(); ++i) {
      out.print("\n slip ring number...............%8d\n", setup.ring_ids[i]);
      out.print(" total slip from side 1 to .....%16.5E\n", state.ring_slip[i]);
    }
    for (size_t i = 0; i < setup.retractor_ids.size(); ++i) {
      out.print("\n retractor number...............%8d\n", setup.retractor_ids[i]);
      out.print(" pull-out to date...............%14.5E\n", state.retractors[pull_out][i]);
      out.print(" force in attached element......%14.5E\n", state.retractors[retractor_force][i]);
    }
  }
};

// Contact entities: a force line and a moment line per entity.
struct Gceout {
  struct Setup {
    ArrayBuffer<int32_t> ids;
  };
  struct State {
    float time;
    ArrayBlock<float> values{{"x_force", "y_force", "z_force", "x_moment", "y_moment", "z_moment",
                              "force_magnitude", "moment_magnitude"}};
  };
  // Row numbers in the order of the names above. The two magnitudes are rows 6 and 7, after both
  // vectors, although print puts each at the end of its own vector's line.
  enum { x_force, y_force, z_force, x_moment, y_moment, z_moment, force_magnitude,
         moment_magnitude };

  static Lines *setup(Translation &run, Setup &setup) {
    read_list(run.handle(), "ids", setup.ids);
    Lines *out = open_titled(run, Legend::none);
    // Leaves before the headings, which need an open file.
    if (!out) return nullptr;
    // The heading and both column lines are written here once, so print adds bare rows. The texts
    // are split over pairs of calls; the line break comes with the second call of a pair.
    out->print_cold("\n\n\n\n c o n t a c t   e n t i t i e s   r e s u l t");
    out->print_cold(" a n t s\n\n\n\n");
    out->print_cold("       material#   time      x-force     y-force     z-force");
    out->print_cold("    magnitude\n");
    out->print_cold("line#2  resultant moments    x-moment    y-moment    z-moment");
    out->print_cold("   magnitude\n");
    return out;
  }

  static Read read(const Reading &at, const Setup &setup, State &state) {
    return complete_if(read_timed(at.handle, state.time, state.values, setup.ids.size()));
  }

  // The time is repeated in the first line of each entity, as there is no heading per state. A
  // state without entities still adds its closing blank line.
  static void print(Lines &out, const Setup &setup, const State &state) {
    const ArrayBlock<float> &v = state.values;
    for (size_t i = 0; i < setup.ids.size(); ++i) {
      out.print("%12d  %12.4E%12.4E%12.4E%12.4E%12.4E\n", setup.ids[i], state.time,
                v[x_force][i], v[y_force][i], v[z_force][i], v[force_magnitude][i]);
      // The leading blanks stand in for the id, the gap and the time of the line above (12 + 2 +
      // 12 columns), so that the moments fall under the forces.
      out.print("                          %12.4E%12.4E%12.4E%12.4E\n", v[x_moment][i],
                v[y_moment][i], v[z_moment][i], v[moment_magnitude][i]);
    }
    out.print("\n");
  }
};

// Contact interfaces: slave and master energies per interface, a master value stored only for
// the interfaces that have a master side; friction columns when the first state has them.
struct Sleout {
  // masters is the length of the stored "master" array, which can be shorter than ids; transducer
  // tells whether print may index transducers.
  struct Setup {
    ArrayBuffer<int32_t> ids, single_sided, transducers;
    bool transducer = false;
    int64_t masters = 0;
  };
  // Three values, because "not looked at yet" must differ from "looked and found none".
  enum class Friction { undecided, on, off };
  // Holds what is learned while the states are read. It is apart from Setup because read gets that
  // as const.
  struct Walk {
    Friction friction = Friction::undecided;
  };
  struct State {
    float time, total_slave, total_master, total_energy, total_friction;
    int32_t cycle;
    // A copy of the walk's decision, needed because print is given the state but not the walk.
    bool friction;
    ArrayBuffer<float> slave, master, friction_energy;
  };

  static Lines *setup(Translation &run, Setup &setup) {
    const int handle = run.handle();
    const size_t n = read_list(handle, "ids", setup.ids);
    read_or_zeros(handle, "single_sided", n, setup.single_sided);
    // The transducer column is there when "is_transducer" has one flag per interface (an absent
    // one has none, which fits a list without interfaces); flags that cannot be read show as 0.
    setup.transducer = static_cast<size_t>(entity_count(handle, "is_transducer")) == n;
    if (setup.transducer) {
      read_or_zeros(handle, "is_transducer", n, setup.transducers);
      // Checks again after reading: print takes one flag per interface, so the column stays only
      // if the array really has n of them.
      setup.transducer = setup.transducers.size() == n;
    }
    // Adds 1 for each interface that is not single sided: flags 0, 1, 0 give masters = 2.
    for (size_t i = 0; i < n; ++i) setup.masters += setup.single_sided[i] == 0;
    return open_titled(run, Legend::metadata);
  }

  static Read read(const Reading &at, const Setup &setup, Walk &walk, State &state) {
    const int h = at.handle;
    // Decided at the first call and then kept, so the columns do not change between states. Once
    // friction is on, a later state without its friction variables counts as incomplete.
    if (walk.friction == Friction::undecided)
      walk.friction = variable_length(h, "total_friction") > 0 ? Friction::on : Friction::off;
    state.friction = walk.friction == Friction::on;
    const int64_t n = static_cast<int64_t>(setup.ids.size());
    // Slave and friction arrays have one value per interface, the master array one per two-sided
    // interface: with 3 interfaces of which 1 is single sided, 3, 2 and 3 values are wanted. With
    // no master side at all the array is not asked for, though "total_master" still is.
    return complete_if(
        read_value(h, "time", state.time) && read_value(h, "cycle", state.cycle) &&
        read_array(h, "slave", n, state.slave) &&
        (setup.masters == 0 || read_array(h, "master", setup.masters, state.master)) &&
        read_value(h, "total_slave", state.total_slave) &&
        read_value(h, "total_master", state.total_master) &&
        read_value(h, "total_energy", state.total_energy) &&
        (!state.friction || (read_value(h, "total_friction", state.total_friction) &&
                             read_array(h, "friction_energy", n, state.friction_energy))));
  }

  static void print(Lines &out, const Setup &setup, const State &state) {
    const bool friction = state.friction, transducer = setup.transducer;
    out.print("\n\n\n contact interface energy file, time=%14.7E\n", state.time);
    out.print("    #            slave       master        cycle=%14d", state.cycle);
    // The heading line above is left open, so each of the four branches has to end it and add the
    // blank line before the rows.
    if (friction && transducer)
      out.print("    frictional  transducer\n\n");
    else if (friction)
      out.print("    frictional\n\n");
    else if (transducer)
      out.print("                transducer\n\n");
    else
      out.print("\n\n");

    size_t j = 0;  // the next stored master value
    for (size_t i = 0; i < setup.ids.size(); ++i) {
      // j moves on only for an interface with a master side. With flags 0, 1, 0 and stored values
      // 5 and 7 the rows show 5, 0 and 7; indexing by i would give the second value to the wrong
      // interface.
      const double master = setup.single_sided[i] != 0 ? 0.0 : state.master[j++];
      out.print("%10d%13.4E%13.4E", setup.ids[i], state.slave[i], master);
      if (friction) {
        out.print("                            %13.4E", state.friction_energy[i]);
        if (transducer) out.print("%8d", setup.transducers[i]);
      } else if (transducer) {
        // Blanks fill the place of the missing friction value, which keeps the flag under its
        // heading.
        out.print("                                         %8d", setup.transducers[i]);
      }
      // The row is ended here, after the optional columns, whichever of them were written.
      out.print("\n");
    }

    out.print("\n summary   total slave side=%14.7E\n", state.total_slave);
    out.print("           total mastr side=%14.7E\n", state.total_master);
    // The blank lines that close a state hang on its last summary line, which is the friction
    // energy if there is one and the total energy otherwise.
    if (friction) {
      out.print("           total energy    =%14.7E\n", state.total_energy);
      out.print("           friction energy =%14.7E\n\n\n\n", state.total_friction);
    } else {
      out.print("           total energy    =%14.7E\n\n\n\n", state.total_energy);
    }
  }
};

}  // namespace

void translate_deforc(Run &run, int handle) {
  translate_kind<Deforc, KindRow::deforc>(run, handle);
}

void translate_sbtout(Run &run, int handle) {
  translate_kind<Sbtout, KindRow::sbtout>(run, handle);
}

void translate_gceout(Run &run, int handle) {
  translate_kind<Gceout, KindRow::gceout>(run, handle);
}

// Of the four structs here Sleout is the one with a Walk, so its read takes an extra argument.
void translate_sleout(Run &run, int handle) {
  translate_kind<Sleout, KindRow::sleout>(run, handle);
}

}  // namespace m2t
