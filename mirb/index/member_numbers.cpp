// member_numbers.cpp -- the numbers by which nodes refer to member records.
//
// Every member record a node is pointed at gets a number, kept for the record's address: a
// record freed and another made at the same address takes the same number, so the table grows
// only with the records alive at one time.
#include <unordered_map>
#include <vector>

#include "mirb/index/tree.h"

namespace mirb {
namespace {

struct MemberTable {
  std::vector<MIRBMember *> records{nullptr};  // by number; 0 is none
  std::unordered_map<MIRBMember *, uint32_t> numbers;
  MIRBMember *last = nullptr;  // the record numbered last: a loader asks for one many times
  uint32_t last_number = 0;
};

MemberTable &members() {
  static MemberTable instance;
  return instance;
}

}  // namespace

MIRBMember *const *member_records = members().records.data();
uint32_t member_count = 1;

uint32_t member_number(const MIRBMember *record) {
  MIRBMember *member = const_cast<MIRBMember *>(record);
  MemberTable &all = members();
  if (member == all.last) return all.last_number;
  auto [place, added] = all.numbers.try_emplace(member, static_cast<uint32_t>(all.records.size()));
  if (added) {
    all.records.push_back(member);
    member_records = all.records.data();
    member_count = static_cast<uint32_t>(all.records.size());
  }
  all.last = member;
  all.last_number = place->second;
  return place->second;
}

}  // namespace mirb
