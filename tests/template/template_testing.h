// Aids of the template tests: a test environment with the fixed font table, a
// whole-template comparison built on the record comparisons, and a rich template.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "template/records.h"
#include "testing.h"

namespace kelm::testing {

// ProgramFixture plus: the font table read from the fixture "Fontable.ini", the
// default template file in the program folder, "Confirmations" on.
class TemplateFixture : public ProgramFixture {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::string File(const std::string& name) const { return programDir->File(name); }
};

// Loads the fixture font table into FontTable.
void LoadFixtureFonts();

// The differences between two templates by the record comparisons (summary,
// counts, every format, user field and section, output files, options); empty
// when they are equal.
std::vector<std::string> TemplateDifferences(const TemplateData& a, const TemplateData& b);

// A template with everything in it: styles with tab stops and every font effect,
// a table definition of 17 columns whose record passes 1,024 characters, several
// sections with long topic texts (one passing 4,096 characters), enumerations,
// inclusion tests, user fields with values, output files and options.
TemplateData RichTemplate();

// Containers as vectors, for comparing them with a list of values.
using Ints = std::vector<int64_t>;
using Strings = std::vector<std::string>;
template <typename C>
Ints AsInts(const C& c) {
  return Ints(c.begin(), c.end());
}
template <typename C>
Strings AsStrings(const C& c) {
  return Strings(c.begin(), c.end());
}

// Scripts the error routine's question for a message holding text, answered with button.
void ExpectError(platform::ScriptedFront& front, const std::string& textContains, int button);

// Answers every error with Ignore (any other question with No) and keeps the
// texts of the questions.
class IgnoringFront : public platform::DialogFront {
 public:
  platform::Answer Ask(const platform::Question& q) override;
  std::vector<std::string> messages;
};

// The lines of a file whose lines end in CR LF, without their line ends (a last
// line without one is left out); and lines joined back, each ended by CR LF.
Strings CrLfLines(const std::string& text);
std::string CrLfText(const Strings& lines);

// The texts joined, one a line (for a failure's message).
std::string ShownTexts(const std::vector<std::string>& texts);

}  // namespace kelm::testing
