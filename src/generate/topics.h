// The topic table of a run: every topic the run writes, in writing order, with
// its title, help context string and keywords; the need flags that tell the
// analysis which data the template uses; the targets of automatic jumps and the
// help footnotes of a topic.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "generate/enumerations.h"

namespace kelm {

struct HelpTopic {
  int32_t SectionIndex = 0;  // -1 for a contents topic
  int32_t TopicIndex = 0;
  int32_t IsMain = 0;  // -1 for contents and main topics
  std::string Title;
  std::string ContextString;
  std::string JumpCode;
  std::string IndexKeywords;
  int32_t NoBrowse = 0;
  int32_t EnumKind = 0;  // -1 for a contents topic
  int32_t ItemIndex = 0;
};

extern std::vector<HelpTopic> HelpTopics;  // 1..NumHelpTopics
extern int32_t NumHelpTopics;
// 1 thorough analysis, 2 user fields, 3 comments, 4 design-time, 5 run-time, 6 schematic bitmaps.
extern std::array<int16_t, 7> DataNeededFlags;
// Sections receiving automatic jumps for file names (0), class names (1) and procedure names (2); 0 none.
extern std::array<int32_t, 3> AutoJumpTargets;

int32_t PreprocessRTF(bool buildTable);
void PreprocessText(const std::string& text, EnumX& x, bool buildTable);
bool IsSectionIncluded(int32_t section, bool useSelection);
void MakeCIDS();
// kind 0 "$", 1 "#", 2 "K", 3 "+".
std::string Footnote(int32_t kind, int32_t topic);

// The first topic of a section whose ItemIndex is item (0 when none).
int32_t FindTopic(int32_t section, int32_t item);
// The entry of a topic number; nullptr outside the table.
const HelpTopic* TopicAt(int32_t topic);

// Whether a name is a user field of the level the context enumerates (file
// user fields for kind 3, procedure user fields for kind 8).
bool IsUserField(const std::string& name, const EnumX& x);

}  // namespace kelm
