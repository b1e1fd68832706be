// frequency_element_spcm.cpp -- translate_elout_spcm: the element stresses of a response-spectrum
// analysis (/elout_spcm) as the text file elout_spcm: one block per element kind, a single state.
#include <cstdint>

#include "translate/families/frequency_elements.h"
#include "translate/translators.h"

namespace m2t {
namespace {

// The block of one element kind. Stress records hold 7 values per element, or per element and
// integration point for the layered kinds, which write the element's id on a line of its own
// and a numbered line per point.
struct SpcmLayout {
  FormatString<> title;
  FormatString<> heads;
  int values;  // printed of the 7 of a record
  bool blank_line_after;
};

constexpr SpcmLayout kLayouts[kElementKinds] = {
    {"\n element stress calculations \n\n",
     "       solid      sig-xx       sig-yy       sig-"
     "zz       sig-xy       sig-yz       sig-zx     vmstress\n",
     7, false},
    {"\n element stress calculations\n\n",
     " ipt-  thickshl sig-xx       sig-yy       sig-"
     "zz       sig-xy       sig-yz       sig-zx     vmstress\n",
     7, false},
    {"\n element stress calculations\n\n",
     "       beam        axial      shear-s      shear"
     "-t     moment-s     moment-t      torsion\n",
     6, false},
    {"\n element stress calculations\n\n",
     " ipt-  shl      sig-xx       sig-yy       sig-"
     "zz       sig-xy       sig-yz       sig-zx     vmstress\n",
     7, true},
};

void write_kind(Lines &out, const ElementGroup &group, const ArrayBuffer<float> &stress) {
  const SpcmLayout &layout = kLayouts[group.kind];
  out.print(layout.title);
  out.print(layout.heads);
  const float *record = stress.data();
  for (size_t e = 0; e < group.size(); ++e) {
    if (!group.layered()) {
      out.print("%10d- ", group.ids[e]);
      spaced_values(out, record, layout.values);
      out.print("\n");
      record += 7;
      continue;
    }
    out.print("%10d-\n", group.ids[e]);
    for (int32_t j = 1; j <= group.points; ++j, record += 7) {
      out.print("%4d-     ", j);
      spaced_values(out, record, layout.values);
      out.print("\n");
    }
  }
  if (layout.blank_line_after) out.print("\n");
}

// One block; each kind's ids and stresses lie in the kind directory itself.
struct Spcm {
  static constexpr GroupMetadata metadata = {{}, nullptr, true};
  static constexpr const char *heading = " R e s p o n s e  S p e c t r u m\n\n";
  static constexpr bool single = true;
  using Records = ArrayBuffer<float>;

  static Read read(int handle, const ElementGroup &group, ArrayBuffer<float> &stress) {
    const int64_t per_element = group.layered() ? 7 * int64_t{group.points} : 7;
    return read_array(handle, "stress", element_values(group.elements, per_element), stress)
               ? Read::complete
               : Read::failed;
  }
  static void print(Lines &out, const ElementGroup &group, const ArrayBuffer<float> &stress) {
    write_kind(out, group, stress);
  }
};

}  // namespace

void translate_elout_spcm(Run &run, int handle) {
  translate_kind<ElementSpectrumFile<Spcm>, KindRow::elout_spcm>(run, handle);
}

}  // namespace m2t
