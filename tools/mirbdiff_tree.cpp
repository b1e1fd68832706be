// mirbdiff_tree.cpp -- the side-by-side walk: the two listings of a directory merged by name,
// and each name found in both compared by kind, type, count, and values or link text.
#include "tools/mirbdiff_tree.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "mirb/mirb.h"
#include "tools/escape_text.h"
#include "tools/tree_walk.h"
#include "tools/type_names.h"
#include "tools/value_text.h"

namespace tools {
namespace {

// The base type handed to the reads as well as the test in entries(): asking for this type reads a
// link's own characters as stored.
constexpr int kLinkType = 11;
// Of a link's text, at most this many characters are shown (the design's longest is 1031).
constexpr int64_t kLinkShown = 2048;

const char *kind_name(int type_id) { return type_id == 0 ? "dir" : type_name(type_id); }

// The last component of a path. With no slash, rfind gives npos and npos + 1 wraps to 0, so the
// whole string is returned. The view points into `path`, which must outlive it.
std::string_view leaf(const std::string &path) {
  return std::string_view(path).substr(path.rfind('/') + 1);
}

}  // namespace

// Flushes standard output first, so that the message lands after the difference lines already
// printed when both streams go to the same place. The flag is never cleared, but the walk goes on
// with whatever else can be compared.
void TreeDiff::fail(const std::string &subject, const std::string &why) {
  std::fflush(stdout);
  std::fprintf(stderr, "mirbdiff: %s: %s\n", subject.c_str(), why.c_str());
  failed_ = true;
}

void TreeDiff::compare(const std::string &text) {
  const NamedPath a = find_path(handles_[0], text);
  const NamedPath b = find_path(handles_[1], text);
  // A negative type_id means the name was not found. Missing on both sides is an error, not a
  // difference, so no counter changes.
  if (a.type_id < 0 && b.type_id < 0)
    return fail(escape_text(text), "no such directory or variable in either database");
  if (b.type_id < 0) {
    std::printf("%s: only in A\n", escape_text(a.path).c_str());
    ++counts_.only_a;
  } else if (a.type_id < 0) {
    std::printf("%s: only in B\n", escape_text(b.path).c_str());
    ++counts_.only_b;
  } else {
    entries({a.path, a.type_id, a.length}, {b.path, b.type_id, b.length});
  }
}

void TreeDiff::entries(const Named &a, const Named &b) {
  if (a.type_id == 0 && b.type_id == 0) return directories(a, b);
  // Runs before the type check, so a pair with unlike types still counts as a variable; a
  // directory facing a variable adds to `differing` only.
  if (a.type_id != 0 && b.type_id != 0) ++counts_.variables;
  if (a.type_id != b.type_id) {
    std::printf("%s: type %s %s\n", escape_text(a.path).c_str(), kind_name(a.type_id),
                kind_name(b.type_id));
    ++counts_.differing;
    return;
  }
  if (a.type_id == kLinkType) return links(a, b);
  variables(a, b);
}

bool TreeDiff::list(int side, const std::string &dir, std::vector<Named> *out) {
  // Lists this directory's own entries only; the descent happens through entries(), which is why a
  // subdirectory found on one side takes a single line.
  const bool listed = walk_directory(handles_[side], dir, false, [out](const TreeEntry &entry) {
    out->push_back({entry.path, entry.type_id, entry.length});
  });
  if (!listed) fail(escape_text(names_[side]) + ": " + escape_text(dir), "cannot be listed");
  return listed;
}

void TreeDiff::directories(const Named &a, const Named &b) {
  std::vector<Named> in_a, in_b;
  // Both sides are listed before either result is tested, so that failures on both are reported.
  // Merging with a failed listing would show its missing names as differences.
  const bool listed_a = list(0, a.path, &in_a);
  if (!list(1, b.path, &in_b) || !listed_a) return;
  // Both listings come in ascending byte order of the names.
  size_t i = 0, j = 0;
  // A merge of two sorted lists: with a, c in A and b, c in B, it prints a as only in A, then b as
  // only in B, then compares the two c entries. An exhausted side makes the other's remaining
  // names one-sided.
  while (i < in_a.size() || j < in_b.size()) {
    const int order = i == in_a.size()   ? 1
                      : j == in_b.size() ? -1
                                         : leaf(in_a[i].path).compare(leaf(in_b[j].path));
    if (order < 0) {
      std::printf("%s: only in A\n", escape_text(in_a[i++].path).c_str());
      ++counts_.only_a;
    } else if (order > 0) {
      std::printf("%s: only in B\n", escape_text(in_b[j++].path).c_str());
      ++counts_.only_b;
    } else {
      entries(in_a[i++], in_b[j++]);
    }
  }
}

void TreeDiff::variables(const Named &a, const Named &b) {
  const std::string shown = escape_text(a.path);
  if (a.length != b.length)
    std::printf("%s: count %" PRId64 " %" PRId64 "\n", shown.c_str(), a.length, b.length);
  int64_t lines = 0;
  const ValueComparison values = compare_values(
      {handles_[0], a.path}, {handles_[1], b.path}, a.type_id, std::min(a.length, b.length),
      options_.tolerance, [&](int64_t index, const unsigned char *x, const unsigned char *y) {
        // The limit stops only the printing; compare_values() goes on counting. With 25 differing
        // values and a limit of 10, ten lines appear, then "25 values differ, 10 shown".
        if (lines == options_.shown) return;
        ++lines;
        std::printf("%s[%" PRId64 "]: %s %s\n", shown.c_str(), index,
                    value_text(a.type_id, x).c_str(), value_text(a.type_id, y).c_str());
      });
  if (values.differing > lines)
    std::printf("%s: %" PRId64 " values differ, %" PRId64 " shown\n", shown.c_str(),
                values.differing, lines);
  counts_.values += values.differing;
  // A variable counts once, even when both its element count and its values differ.
  if (a.length != b.length || values.differing > 0) ++counts_.differing;
  check_read(values, a, b);
}

void TreeDiff::check_read(const ValueComparison &values, const Named &a, const Named &b) {
  if (values.short_side < 0) return;
  // When both sides fall short in the same chunk, compare_values() names side 0, so only A is
  // reported.
  const Named &side = values.short_side == 0 ? a : b;
  fail(escape_text(names_[values.short_side]) + ": " + escape_text(side.path),
       "only " + std::to_string(values.read) + " of " + std::to_string(side.length) +
           " elements could be read");
}

std::string TreeDiff::link_text(int side, const Named &link) {
  std::string text(static_cast<size_t>(std::min(link.length, kLinkShown)), '\0');
  const int64_t got = mirb_lread(handles_[side], kLinkType, link.path.c_str(), 0,
                                 static_cast<int64_t>(text.size()), text.data());
  // A failed read (negative) leaves an empty text, a short one just the characters that arrived.
  text.resize(static_cast<size_t>(std::max<int64_t>(got, 0)));
  return escape_text(text) + (link.length > kLinkShown ? "..." : "");
}

void TreeDiff::links(const Named &a, const Named &b) {
  // The texts, read side by side as any variable's elements; the links are not followed.
  const ValueComparison text = compare_values({handles_[0], a.path}, {handles_[1], b.path},
                                              kLinkType, std::min(a.length, b.length), {},
                                              [](int64_t, const unsigned char *,
                                                 const unsigned char *) {});
  check_read(text, a, b);
  // The short read is already reported as a failure; the texts were not fully compared, so no
  // difference is claimed.
  if (text.short_side >= 0) return;
  // Only the common length was compared, so the lengths must match too: "/a" and "/ab" agree in
  // their first two characters yet differ.
  if (a.length == b.length && text.differing == 0) return;
  ++counts_.differing;
  std::printf("%s: link %s %s\n", escape_text(a.path).c_str(), link_text(0, a).c_str(),
              link_text(1, b).c_str());
}

}  // namespace tools
