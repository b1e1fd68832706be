// frequency_element_ssd.cpp -- translate_elout_ssd: the element stresses of a steady-state
// dynamics analysis (/elout_ssd) as the text file elout_ssd. For every output frequency, each
// element kind writes a block of amplitude and phase-angle lines: stresses per element (or per
// integration point), then, where its records hold them, strains (beams: integration-point
// values).
#include <cstdint>

#include "translate/families/frequency_elements.h"
#include "translate/translators.h"

namespace m2t {
namespace {

constexpr int kAfterPoints = -1;  // the strains follow the 7 values of each integration point

// The block of one element kind. The stress lines of a layered kind are numbered by
// integration point, 7 values each, the first 6 printed; the others print values 0 to 5.
struct SsdLayout {
  FormatString<float> frequency_line;
  FormatString<> stress_heads;
  FormatString<> strain_heads;  // with the line that separates them from the stresses
  int strain_start;             // first strain value of an element's record, or kAfterPoints
  int strain_values;            // values per strain line
  bool surfaces;                // lower and upper surface lines instead of one line
  bool blank_line_after;
};

constexpr SsdLayout kLayouts[kElementKinds] = {
    // solid
    {"\n element stress calculations for frequency = %12.5E\n\n",
     "       solid           sig-xx       sig-yy       sig-"
     "zz       sig-xy       sig-yz       sig-zx\n",
     "\n"
     "       solid           eps-xx       eps-yy       eps-"
     "zz       eps-xy       eps-yz       eps-zx\n",
     7, 6, false, false},
    // thick shell
    {"\n element stress calculations for frequency = %12.5E\n\n",
     " ipt-  thickshl        sig-xx       sig-yy       sig-"
     "zz       sig-xy       sig-yz       sig-zx\n",
     "\n"
     " ipt-  thickshl        eps-xx       eps-yy       eps-"
     "zz       eps-xy       eps-yz       eps-zx\n",
     kAfterPoints, 6, true, false},
    // beam
    {"\n\n element stress calculations for frequency = %12.5E\n\n",
     "     resultants         axial      shear-s      she"
     "ar-t     moment-s     moment-t      torsion\n",
     "\n     inte. points    "
     "sigma 11     sigma 12     sigma 31    plast eps   axial strn\n",
     6, 5, false, false},
    // shell
    {"\n element stress calculations for frequency = %12.5E\n\n",
     " ipt-  shl             sig-xx       sig-yy       sig-"
     "zz       sig-xy       sig-yz       sig-zx\n",
     "\n"
     " ipt-  shl             eps-xx       eps-yy       eps-"
     "zz       eps-xy       eps-yz       eps-zx\n",
     32, 6, true, true},
};

struct PairLabels {
  const char *amplitude;
  const char *angle;
};
constexpr PairLabels kPlain = {"      amplitude  ", "      angle      "};
constexpr PairLabels kLower = {" lower ipt- amp  ", " lower ipt- ang  "};
constexpr PairLabels kUpper = {" upper ipt- amp  ", " upper ipt- ang  "};

// An amplitude line and an angle line with the same values of both records.
void pair(Lines &out, const PairLabels &labels, const float *amplitude, const float *angle,
          int count) {
  out.print("%s", labels.amplitude);
  spaced_values(out, amplitude, count);
  out.print("\n");
  out.print("%s", labels.angle);
  spaced_values(out, angle, count);
  out.print("\n");
}

// The pair of integration point j.
void point_pair(Lines &out, int32_t j, const float *amplitude, const float *angle) {
  out.print("%4d- amplitude  ", j);
  spaced_values(out, amplitude, 6);
  out.print("\n");
  out.print("%4d- angle      ", j);
  spaced_values(out, angle, 6);
  out.print("\n");
}

// The records of one kind's frequency state; kept for the whole run.
struct SsdRecords {
  float frequency = 0;
  ArrayBuffer<float> amplitude, angle;
};

// True when an element's c values hold every stress value printed from them.
bool stresses_fit(const ElementGroup &group) {
  if (!group.layered()) return group.values >= 6;
  return group.points == 0 || 7 * int64_t{group.points - 1} + 6 <= group.values;
}

struct Ssd {
  static constexpr GroupMetadata metadata = {
      {"ncomp", "ncomp", "ncomp", "ncomp"}, "nfreq_ssd", false};
  static constexpr const char *heading = " S t e a d y   S t a t e   D y n a m i c s\n\n";
  static constexpr bool single = false;
  using Records = SsdRecords;

  // The state directory's records of one kind; failed when they cannot be read in full.
  static Read read(int handle, const ElementGroup &group, SsdRecords &r) {
    const int64_t count = element_values(group.elements, group.values);
    return read_value(handle, "frequency", r.frequency) &&
                   read_array(handle, "amplitude", count, r.amplitude) &&
                   read_array(handle, "angle", count, r.angle)
               ? Read::complete
               : Read::failed;
  }

  static void print(Lines &out, const ElementGroup &group, const SsdRecords &r);
};

void Ssd::print(Lines &out, const ElementGroup &group, const SsdRecords &r) {
  const int64_t c = group.values;
  const SsdLayout &layout = kLayouts[group.kind];
  const size_t stride = static_cast<size_t>(c);

  out.print(layout.frequency_line, r.frequency);
  out.print(layout.stress_heads);
  // Records too short for the stress lines leave their elements out of the stress part only.
  if (stresses_fit(group)) {
    for (size_t e = 0; e < group.size(); ++e) {
      const float *amplitude = r.amplitude.data() + e * stride;
      const float *angle = r.angle.data() + e * stride;
      out.print("%10d-\n", group.ids[e]);
      if (!group.layered())
        pair(out, kPlain, amplitude, angle, 6);
      else
        for (int32_t j = 1; j <= group.points; ++j)
          point_pair(out, j, amplitude + 7 * (j - 1), angle + 7 * (j - 1));
    }
  }

  // The strain part is written when the records hold all of it.
  const int64_t start =
      layout.strain_start == kAfterPoints ? 7 * int64_t{group.points} : layout.strain_start;
  if (start + (layout.surfaces ? 12 : layout.strain_values) <= c) {
    out.print(layout.strain_heads);
    for (size_t e = 0; e < group.size(); ++e) {
      const float *amplitude = r.amplitude.data() + e * stride + start;
      const float *angle = r.angle.data() + e * stride + start;
      out.print("%10d-\n", group.ids[e]);
      if (!layout.surfaces) {
        pair(out, kPlain, amplitude, angle, layout.strain_values);
      } else {
        pair(out, kLower, amplitude, angle, 6);
        pair(out, kUpper, amplitude + 6, angle + 6, 6);
      }
    }
  }
  if (layout.blank_line_after) out.print("\n");
}

}  // namespace

void translate_elout_ssd(Run &run, int handle) {
  translate_kind<ElementSpectrumFile<Ssd>, KindRow::elout_ssd>(run, handle);
}

}  // namespace m2t
