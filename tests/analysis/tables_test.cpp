// Item codes, cross-reference lists and DefType strings.
#include <gtest/gtest.h>

#include "analysis/tables.h"
#include "analysis/vocabulary.h"
#include "platform/errors.h"

namespace kelm {
namespace {

std::string Code(int kind, int index) { return ItemCode(kind, index); }

TEST(ItemCodeTest, IndexIsTwoBytesHighFirst) {
  EXPECT_EQ(ItemIndexText(256), std::string("\x01\x00", 2));
  EXPECT_EQ(ItemIndexText(65535), std::string("\xFF\xFF", 2));
  EXPECT_EQ(Code(10, 1), std::string("\x0A\x00\x01", 3));
  for (int32_t bad : {0, -1, 65536, 100000}) EXPECT_THROW(ItemIndexText(bad), VBError) << bad;
}

TEST(CrossReferenceTest, CodesAreAppendedOnceUntilTheListIsFull) {
  std::string a, b;
  AddCrossReference(Code(4, 1), Code(10, 2), a, b);
  AddCrossReference(Code(4, 1), Code(10, 2), a, b);
  EXPECT_EQ(a, Code(4, 1));
  EXPECT_EQ(b, Code(10, 2));

  // A code found only shifted across a boundary is appended again.
  std::string shifted = std::string("\x01\x04\x00", 3) + std::string("\x01\x07\x07", 3);
  std::string codeAcross = std::string("\x04\x00\x01", 3);  // bytes 2..4 of the list
  std::string unused;
  AddCrossReference(codeAcross, "", shifted, unused);
  EXPECT_EQ(shifted.size(), 9u);

  // One code short of the cap: one more code, then the marker once, then nothing.
  std::string full(kXRefCap - 1, 'x');
  std::string second(kXRefCap, 'y');
  AddCrossReference(Code(5, 3), Code(5, 4), full, second);
  EXPECT_EQ(full.size(), kXRefCap + 2);
  EXPECT_EQ(second.substr(second.size() - 3), XRefFullMarker);  // the second list was already at the cap
  AddCrossReference(Code(5, 9), Code(5, 9), full, second);
  EXPECT_EQ(full.substr(full.size() - 3), XRefFullMarker);
  size_t fullSize = full.size(), secondSize = second.size();
  AddCrossReference(Code(6, 1), Code(6, 1), full, second);
  EXPECT_EQ(full.size(), fullSize);
  EXPECT_EQ(second.size(), secondSize);
}

TEST(DefTypeStringTest, RunsOfLettersPerType) {
  InitAnalysisTables();
  std::array<std::string, 12> texts;
  DefTypeString(DefaultDefTypeMap(), texts, true);
  EXPECT_EQ(texts[8], "DefVar A-Z");
  EXPECT_EQ(texts[1], "");

  std::string map = DefaultDefTypeMap();
  for (int k : {0, 1, 2, 5}) map[static_cast<size_t>(k)] = 1;  // A-C, F Integer
  map[18] = 6;                                                   // S String
  DefTypeString(map, texts, true);
  EXPECT_EQ(texts[1], "DefInt A-C,F");
  EXPECT_EQ(texts[6], "DefStr S");
  EXPECT_EQ(texts[8], "DefVar D-E,G-R,T-Z");
  DefTypeString(map, texts, false);
  EXPECT_EQ(texts[1], "A-C,F");

  std::string all(27, static_cast<char>(1));  // DefInt A-Z
  DefTypeString(all, texts, true);
  EXPECT_EQ(texts[1], "DefInt A-Z");
  DefTypeString("short", texts, true);
  for (const std::string& t : texts) EXPECT_EQ(t, "");
}

}  // namespace
}  // namespace kelm
