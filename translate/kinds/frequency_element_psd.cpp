// frequency_element_psd.cpp -- translate_elout_psd: the element results of a random-vibration
// analysis (/elout_psd) as the text file elout_psd. For every output frequency, each element
// kind writes its stresses (beams: resultants) and, when the state has them, its strains
// (beams: integration-point values).
#include <cstdint>

#include "translate/families/frequency_elements.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The blocks of one element kind. Stress records hold 7 values per element, or per element and
// integration point for the layered kinds, whose lines carry the point's number; strain records
// hold s values per element, of which layered kinds print an inner and an outer line of 6.
struct PsdLayout {
  FormatString<float> stress_line;
  FormatString<> stress_heads;
  FormatString<float> strain_line;
  FormatString<> strain_heads;
  int stress_values;     // printed of the 7 of a record
  int strain_values;     // per strain line
  const char *line_end;  // after the values of an element's lines
  bool blank_line_after;
};

constexpr PsdLayout kLayouts[kElementKinds] = {
    // solid
    {"\n element stress calculations for frequency = %12.5E\n\n",
     "       solid           sig-xx       sig-yy       sig-"
     "zz       sig-xy       sig-yz       sig-zx       sig-vm\n",
     "\n element strain calculations for frequency = %12.5E\n\n",
     "       solid           eps-xx       eps-yy       eps-"
     "zz       eps-xy       eps-yz       eps-zx\n",
     7, 6, "\n", false},
    // thick shell
    {"\n element stress calculations for frequency = %12.5E\n\n",
     "  thickshl  ipt-       sig-xx       sig-yy       sig-"
     "zz       sig-xy       sig-yz       sig-zx       sig-vm\n",
     "\n element strain calculations for frequency = %12.5E\n\n",
     "  thickshl  surf       eps-xx       eps-yy       eps-"
     "zz       eps-xy       eps-yz       eps-zx\n",
     7, 6, "\n", false},
    // beam
    {"\n element resultant calculations for frequency = %12.5E\n\n",
     "       beam             axial      shear-s      she"
     "ar-t     moment-s     moment-t      torsion\n",
     "\n element inte. pts calculations for frequency = %12.5E\n\n",
     "       beam          sigma 11     sigma 12     sigma 31    plast eps   axial strn\n", 6, 5,
     " \n", false},
    // shell
    {"\n element stress calculations for frequency = %12.5E\n\n",
     "       shl  ipt-       sig-xx       sig-yy       sig-"
     "zz       sig-xy       sig-yz       sig-zx       sig-vm\n",
     "\n element strain calculations for frequency = %12.5E\n\n",
     "       shl  surf       eps-xx       eps-yy       eps-"
     "zz       eps-xy       eps-yz       eps-zx\n",
     7, 6, "\n", true},
};

// The records of one kind's frequency state.
struct PsdRecords {
  float frequency = 0;
  ArrayBuffer<float> stress, strain;
  bool strains = false;       // the state has strains that its records hold in full
  bool strains_read = false;  // and they were read: the strain block is printed
};

void stress_block(Lines &out, const PsdLayout &layout, const ElementGroup &group,
                  const PsdRecords &r) {
  out.print(layout.stress_line, r.frequency);
  out.print(layout.stress_heads);
  const float *record = r.stress.data();
  for (size_t e = 0; e < group.size(); ++e) {
    if (!group.layered()) {
      out.print("%10d-      ", group.ids[e]);
      spaced_values(out, record, layout.stress_values);
      out.print("%s", layout.line_end);
      record += 7;
      continue;
    }
    for (int32_t j = 1; j <= group.points; ++j, record += 7) {
      out.print("%10d-%4d- ", group.ids[e], j);
      spaced_values(out, record, 7);
      out.print("%s", layout.line_end);
    }
  }
}

void strain_block(Lines &out, const PsdLayout &layout, const ElementGroup &group,
                  const PsdRecords &r) {
  out.print(layout.strain_line, r.frequency);
  out.print(layout.strain_heads);
  for (size_t e = 0; e < group.size(); ++e) {
    const float *record = r.strain.data() + e * static_cast<size_t>(group.values);
    if (!group.layered()) {
      out.print("%10d-      ", group.ids[e]);
      spaced_values(out, record, layout.strain_values);
      out.print("%s", layout.line_end);
      continue;
    }
    out.print("%10d-   in ", group.ids[e]);
    spaced_values(out, record, 6);
    out.print("%s", layout.line_end);
    out.print("%10d-  out ", group.ids[e]);
    spaced_values(out, record + 6, 6);
    out.print("%s", layout.line_end);
  }
}

struct Psd {
  static constexpr GroupMetadata metadata = {
      {"n_strnh_comp", "n_strnt_comp", "n_strnb_comp", "n_strns_comp"}, "nfreq_psd", false};
  static constexpr const char *heading = " R a n d o m   V i b r a t i o n\n\n";
  static constexpr bool single = false;
  using Records = PsdRecords;

  // The state directory's records of one kind; partial when the strains cannot be read in full
  // (the stress block stands).
  static Read read(int handle, const ElementGroup &group, PsdRecords &r) {
    const int64_t per_element = group.layered() ? 7 * int64_t{group.points} : 7;
    if (!read_value(handle, "frequency", r.frequency) ||
        !read_array(handle, "stress", element_values(group.elements, per_element), r.stress))
      return Read::failed;
    // Strains, where the state has them and their records hold every value printed.
    const int needed = group.layered() ? 12 : kLayouts[group.kind].strain_values;
    r.strains = variable_length(handle, "strain") >= 0 && group.values >= needed;
    r.strains_read =
        r.strains &&
        read_array(handle, "strain", element_values(group.elements, group.values), r.strain);
    return r.strains == r.strains_read ? Read::complete : Read::partial;
  }

  static void print(Lines &out, const ElementGroup &group, const PsdRecords &r) {
    const PsdLayout &layout = kLayouts[group.kind];
    stress_block(out, layout, group, r);
    if (r.strains) {
      if (!r.strains_read) return;
      strain_block(out, layout, group, r);
    }
    if (layout.blank_line_after) out.print("\n");
  }
};

}  // namespace

void translate_elout_psd(Run &run, int handle) {
  translate_kind<ElementSpectrumFile<Psd>, KindRow::elout_psd>(run, handle);
}

}  // namespace m2t
