#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tressolind/layout.h"

namespace tressolind {
namespace {

int sign(int v) { return (v > 0) - (v < 0); }

TEST(CompareNames, OrdersPairs) {
  struct Case {
    const char* first;
    const char* second;
    int expected;  // sign of compareNames(first, second)
  } cases[] = {
      {"Smith", "Smith", 0},
      {"", "", 0},
      {"", "Aaron", 1},  // empty after anything
      {"Zed", "", -1},
      {"apple", "Banana", -1},  // letters before case
      {"smith", "Smith", -1},   // lower case first
      {"SMITH", "Smith", 1},
      {"Müller", "Muller", 1},  // accent after the bare letter
      {"Müller", "Mullet", -1}, // but base letters decide first
      {"Müller", "muller", 1},  // accent outweighs case
      {"résumé", "resume", 1},
      {"Émile", "Emile", 1},
      {"Éva", "Eve", -1},
      {"O'Neill", "ONeill", 0},  // punctuation is ignored
      {"O'Neill", "Oneill", 1},  // then case decides
      {"Smith-Jones", "Smith Jones", 0},
      {"Smith-Jones", "Smithers", 1},  // sorts as SmithJones
      {"Strauß", "Strauss", 1},  // ß sorts as ss
      {"Strauß", "Strausz", -1},
      {"Æsop", "Aesop", 1},
      {"Ærø", "Aero", 1},
      {"Łukasz", "Lukasz", 1},
      {"Łukasz", "Lwów", -1},
      {"Ångström", "Angstrom", 1},
      {"Ångström", "Anh", -1},
      {"Čapek", "Capek", 1},
      {"Čapek", "Cbpek", -1},
      {"Jiří", "Jiri", 1},
      {"Kovács", "Kovacs", 1},
      {"José", "Jose\xCC\x81", 0},  // composed and decomposed accents agree
      {"Anna2", "Anna10", 1},        // digits compare one by one
      {"Anna", "Anna2", -1},
      {"9", "a", -1},  // digits before letters
      {"z", "α", -1},  // Latin, Greek, Cyrillic
      {"ω", "а", -1},
      {"Άννα", "Αννα", 1},
      {"Άννα", "Αννε", -1},
      {"σοφια", "ΣΟΦΙΑ", -1},
      {"σοφία", "ΣΟΦΙΑ", 1},
      {"Σοφοκλής", "Σοφοκλησ", 1},  // final sigma is a variant of sigma
      {"Ёлкин", "Елкин", 1},
      {"Ёлкин", "Емельянов", -1},
      {"Йорк", "Иорк", 1},
      {"Иван", "Ivan", 1},
      {"иван", "Иван", -1},
      {"Ђорђе", "Дорђе", 1},  // separate letters sort after their neighbours
      {"Ђорђе", "Ео", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(compareNames(c.first, c.second)), c.expected) << c.first << " vs " << c.second;
    EXPECT_EQ(sign(compareNames(c.second, c.first)), -c.expected) << c.second << " vs " << c.first;
  }
}

TEST(CompareNames, SortsAListOfNames) {
  std::vector<std::string> names = {"Zoë", "", "zoe", "Åberg", "Abel", "abel", "Zoe", "Ábel", "Aberg", "Ōta"};
  std::stable_sort(names.begin(), names.end(),
                   [](const std::string& a, const std::string& b) { return compareNames(a, b) < 0; });
  EXPECT_EQ(names, (std::vector<std::string>{"abel", "Abel", "Ábel", "Aberg", "Åberg", "Ōta", "zoe", "Zoe", "Zoë", ""}));
}

TEST(CompareNames, ToleratesBrokenText) {
  // Invalid UTF-8 and characters from other scripts still give a total order.
  EXPECT_NE(compareNames("\xFF\xFE", "abc"), 0);
  EXPECT_LT(compareNames("abc", "\xE6\x9D\x8E"), 0);  // CJK after the alphabets
  EXPECT_EQ(compareNames("...", "!!!"), 0);             // nothing but punctuation
}

}  // namespace
}  // namespace tressolind
