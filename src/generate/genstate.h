// The state that a generation run shares among its routines: the output mode,
// the topic and item being written, and the template options the run reads.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "template/records.h"

class QWidget;

namespace kelm {

// GenerationMode: 0 Document, 1 Hypertext (the current tab of the Generate dialog).
constexpr int32_t kDocument = 0;
constexpr int32_t kHypertext = 1;
extern int32_t GenerationMode;

// The number of the topic being written (its entry in the topic table).
extern int32_t CurrentTopicNumber;
// The name of the enumeration item whose topic or table row is being written.
extern std::string CurrentItemName;
// The output files (RTFFile indexes 2 and up) that the run in progress was
// refused when it started (GenerationRun): it writes none of them, and their
// sections go to file 1. Empty outside a run.
extern std::vector<int32_t> RefusedOutputFiles;

// Keys of the mode's defaults section ([DocumentDefaults] / [HypertextDefaults]).
namespace mdef {
constexpr int TitleMainStyle = 0, TitleTemplateStyle = 1, SubheadStyle = 2, TextStyle = 3, CodeStyle = 4,
              CommentStyle = 5, KeywordStyle = 6, JumpStyle = 7, PageLayout = 8, TableDef = 9;
}
// Keys of the mode's processing section.
namespace mproc {
constexpr int Comments = 0, Keywords = 1, Jumps = 2, RetainDir = 3, OverwritePrompt = 4, PageBreaks = 5,
              PostProcessing = 6;
}
// Keys of [Contents].
namespace cnt {
constexpr int Instructions = 0, ContentsFile = 1, ContentsTopic = 2, InsertBefore = 3, Level1Style = 4,
              Level2Style = 5;
}
// Keys of [AutoJumps] and the jump kinds of RTF_DefJumpString.
namespace ajump {
constexpr int FileName = 0, ClassName = 1, ProcName = 2;
}
// Flags of [HPJ].
namespace hpj {
constexpr int Compression = 0, FTS = 1, SaveTextChanges = 2, BannerColor = 3, WindowColor = 4;
}

// The template options of CurrentData for a mode (the current one when mode is -1).
int32_t ModeDefault(int key, int32_t mode = -1);
int32_t ModeProcessing(int key, int32_t mode = -1);
int32_t ContentsOption(int key);
int32_t AutoJumpOption(int kind);

// Format records of CurrentData by 1-based index; nullptr when the index names none.
Style* StyleAt(int32_t index);
PageLayout* PageLayoutAt(int32_t index);
TableFormat* TableDefAt(int32_t index);
int32_t NumStyles();
int32_t NumPageLayouts();
int32_t NumTableDefs();
// Document sections of CurrentData (1..NumSections, within the array).
DocSection* SectionAt(int32_t index);
int32_t SectionUpperBound();

// Where a run shows its progress: the Generate dialog while it runs. Without a
// form nothing is drawn; setAction (when given) shows the action label text and
// lets pending events run, as the dialog's label does.
struct GenerateDisplay {
  QWidget* form = nullptr;
  std::function<void(const std::string&)> setAction;
};
extern GenerateDisplay GenerateProgress;

// Builds a text under the error routine with the procedure's name: Retry builds
// it again, Ignore and Abort give back what was built so far.
std::string BuiltText(const char* procedureName, const std::function<void(std::string&)>& build);

}  // namespace kelm
