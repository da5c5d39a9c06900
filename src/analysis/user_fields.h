// User fields and comments: the search of the comments at the head of every
// code component and of every procedure for field names (the text before a
// delimiter), their values, how often each occurs and its distinct values, and
// the capture of those comments' texts; and the skip-prefix filter applied to
// each comment line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/project_state.h"
#include "core/settings.h"

class QWidget;

namespace kelm {

// The user-field definitions of one level, as the template keeps them.
struct UserField {
  int32_t Count = 0;
  std::vector<std::string> Names;  // 1..Count
  std::vector<int32_t> Freq;       // 1..Count
  std::vector<int32_t> NUV;        // 1..Count: number of known values
  // Values[j][i]: the i-th known value of field j (j 1..Count, i 1..NUV(j)).
  std::vector<std::vector<std::string>> Values;
};

// UserFieldOptions.SearchMode: bit 1 finds field names, bit 2 finds values.
namespace ufsearch {
constexpr int32_t None = 0, Fields = 1, Values = 2, FieldsAndValues = 3;
}
// The levels: the first subscript of UserFieldValueIndex.
namespace uflevel {
constexpr int32_t File = 0, Procedure = 1;
}
// Indexes of UserFieldOptions.FieldEnd.
namespace fieldend {
constexpr int NewLine = 0, BlankLine = 1, BlankComment = 2, Symbol = 3;
}
// Who runs the search: the analysis driver (status window) or the User Fields
// dialog (its progress bar and Action label).
namespace ufcaller {
constexpr int Driver = 1, Dialog = 2;
}

// True when the comment line is not excluded by a prefix of
// options.SkipPrefixes (with PatternMatching, also tried as a Like pattern,
// without regard to case). The parsed prefix list is rebuilt whenever
// SkipPrefixes differs from the text it was built from. Never fails.
bool PassesSkipPrefixes(const std::string& text, const UserFieldOptions& options);

// The search over the code components of state (their files are read from
// disk): fills the two levels' records, state.UserFieldValueIndex (with bit 2)
// and state.FileComments / ProcComments (with CaptureComments). caller is a
// ufcaller value; form is the dialog whose progress bar (ProgBar) and "Action"
// label show the progress, or nullptr. A component that
// cannot be read, and a value index too large to hold, go to the error routine
// as "FindUserFields": Ignore goes on with the next step, Abort sets CancelFlag
// and ends the search with the records as far as they were filled.
void FindUserFieldsIn(ProjectState& state, const UserFieldOptions& options, UserField& fileFields,
                      UserField& procFields, int caller, QWidget* form = nullptr);

// The search on the current template and project (CurrentData), as the
// analysis driver (ufcaller::Driver, form nullptr) and the User Fields dialog
// (ufcaller::Dialog, the dialog) run it. Defined beside the template's records.
void FindUserFields(QWidget* form, int caller);

}  // namespace kelm
