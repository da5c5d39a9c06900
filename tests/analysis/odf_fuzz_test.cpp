// Damaged object databases and type-library descriptions: random truncations
// and byte changes of valid files (fixed seed) load as fewer names or none,
// never more names than the file has bytes, and keep the catalogue usable.
#include <gtest/gtest.h>

#include <random>

#include "analysis/odf_file.h"
#include "platform/typelib.h"
#include "odf_testing.h"

namespace kelm {
namespace {

constexpr int kCases = 3000;
constexpr int kDescriptionCases = 1000;

// A damaged copy of text: cut short, bytes changed, or a count made huge.
std::string Damage(const std::string& text, std::mt19937& rng) {
  std::string out = text;
  switch (rng() % 4) {
    case 0:
      out.resize(rng() % (out.size() + 1));
      break;
    case 1:
      for (int n = 1 + static_cast<int>(rng() % 8); n > 0 && !out.empty(); --n)
        out[rng() % out.size()] = static_cast<char>(rng() % 256);
      break;
    case 2: {
      size_t eq = out.find('=', rng() % out.size());
      if (eq != std::string::npos) out.insert(eq + 1, std::to_string(rng()) + std::to_string(rng()));
      break;
    }
    default:
      out.resize(rng() % (out.size() + 1));
      if (!out.empty()) out[rng() % out.size()] = static_cast<char>(rng() % 256);
      break;
  }
  return out;
}

class ODFFuzzTest : public testing::ODFFixture {};

TEST_F(ODFFuzzTest, DamagedDatabasesLoadFewerNamesAndTheCatalogueStands) {
  ASSERT_NE(platform::CreateODF(testing::FixturePath("typelibs/stdole2.txt"), Odf("raw.txt")), 0);
  ODFContents contents;
  ASSERT_TRUE(ReadObjectDescription(testing::ReadFile(Odf("raw.txt")), contents));
  std::filesystem::remove(Odf("raw.txt"));
  contents.Date = "06/19/2001";
  const std::string database = ODFText(contents);

  std::mt19937 rng(20010619);
  for (int n = 0; n < kCases; ++n) {
    const std::string damaged = Damage(database, rng);
    // A file written anew (not truncated in place, which the file system would flush).
    std::filesystem::remove(Odf("TLB0001.odf"));
    testing::WriteFile(Odf("TLB0001.odf"), damaged);
    ini::ForgetAll();
    ClearOLETables();
    ODFCatalog.assign(2, ODFCatalogRec{});
    ODFCatalog[1].FileName = Odf("TLB0001.odf");
    NumODFs = 1;
    const int32_t added = LoadODFNames(1);
    RebuildOLEIndexes();
    ASSERT_LE(static_cast<size_t>(added), damaged.size()) << "case " << n;
    for (const auto* t :
         {&OLECoClassTable, &OLEDispinterfaceTable, &OLEConstantGroupTable, &OLEConstantTable, &OLEProcedureTable})
      for (const OLEMemberRec& m : *t) ASSERT_LE(m.Name.size(), damaged.size()) << "case " << n;
    ASSERT_EQ(static_cast<int32_t>(OLEConstantIndex.size()), NumOLEConstants + 1) << "case " << n;

    // Every fiftieth case also goes through the catalogue, which keeps the language library.
    if (n % 50 == 0) {
      ASSERT_TRUE(LoadODFCatalog(1, Ini())) << "case " << n;
      ASSERT_NE(VBVBAIndex, 0);
    }
  }
}

TEST_F(ODFFuzzTest, DamagedDescriptionsGiveFewerNamesOrNone) {
  const std::string valid = testing::ReadFile(testing::FixturePath("typelibs/stdole2.txt"));
  std::mt19937 rng(19990601);
  for (int n = 0; n < kDescriptionCases; ++n) {
    const std::string damaged = Damage(valid, rng);
    std::filesystem::remove(Odf("lib.txt"));
    testing::WriteFile(Odf("lib.txt"), damaged);
    if (platform::CreateODF(Odf("lib.txt"), Odf("raw.txt")) == 0) continue;
    const std::string raw = testing::ReadFile(Odf("raw.txt"));
    ASSERT_LE(raw.size(), 2 * damaged.size() + 64) << "case " << n;
    ODFContents c;
    ASSERT_TRUE(ReadObjectDescription(raw, c)) << "case " << n;
    ASSERT_LE(c.CoClasses.size() + c.Dispinterfaces.size() + c.ConstantGroups.size() + c.Constants.size() +
                  c.Procedures.size(),
              damaged.size() + 5)
        << "case " << n;
    ODFText(c);
  }
}

}  // namespace
}  // namespace kelm
