// element_kind_names_test.cpp -- the element kinds of the element files (elout, eloutdet) and those
// of the frequency-domain element files are two types of their own: one source can use both.
#include <gtest/gtest.h>

#include <type_traits>

#include "translate/families/element_file.h"
#include "translate/families/frequency_elements.h"

namespace {

TEST(ElementKindNames, BothHeadersInOneSource) {
  static_assert(std::is_class_v<m2t::ElementKind>);
  static_assert(std::is_enum_v<m2t::SpectrumKind>);
  const m2t::ElementKind kind{"/elout/solid", nullptr};
  m2t::ElementGroup group;
  group.kind = m2t::kShell;
  EXPECT_STREQ(kind.dir, "/elout/solid");
  EXPECT_TRUE(group.layered());
  EXPECT_EQ(m2t::kElementKinds, 4);
}

}  // namespace
