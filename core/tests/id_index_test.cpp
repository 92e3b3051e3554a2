// The ID table behind AutoArrange's and the GEDCOM import's lookups: keys
// are told apart by every byte, not only the eight kept in a slot, the first
// index given for a key stays, and the table grows past what it was sized for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/id_index.h"

namespace tressolind::layout {
namespace {

TEST(IdIndex, FindsEveryKeyAndNothingElse) {
  // Keys sharing their first eight bytes differ only in what lies beyond the
  // slot; keys shorter than eight bytes differ in length alone ("ind" and
  // "ind\0"); the empty key is never added.
  std::vector<std::string> keys = {"ind00001",  "ind000010", "ind000011", "ind00001x", "@I1@",
                                   "@I10@",     "ind",       std::string("ind\0", 4),
                                   "a very long family identifier, well past one slot"};
  // Far more keys than the table was sized for, so it grows several times.
  for (int k = 0; k < 3000; ++k) keys.push_back("fam" + std::to_string(100000 + k) + "-tail");
  IdIndex index(4);
  for (size_t k = 0; k < keys.size(); ++k) index.add(keys[k], static_cast<int>(k));
  for (size_t k = 0; k < keys.size(); ++k) EXPECT_EQ(index.find(keys[k]), static_cast<int>(k)) << keys[k];
  for (const char* absent : {"", "ind0000", "ind000012", "ind00001 ", "@I11@", "fam103000-tail", "fam100000-tai"}) {
    EXPECT_EQ(index.find(absent), -1) << absent;
  }
}

TEST(IdIndex, FirstIndexForAKeyStays) {
  IdIndex index(2);
  const std::string first = "ind0000042", again = "ind0000042";
  index.add(first, 1);
  index.add(again, 7);
  EXPECT_EQ(index.find("ind0000042"), 1);
}

}  // namespace
}  // namespace tressolind::layout
