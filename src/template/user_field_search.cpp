// The user-field search on the current template and project: the template's
// two UserField records, its options and its project state.
#include "analysis/passes.h"
#include "analysis/user_fields.h"
#include "template/records.h"

namespace kelm {

void FindUserFields(QWidget* form, int caller) {
  FindUserFieldsIn(CurrentData.Project, CurrentData.Settings.UserFieldOpts, CurrentData.UserFields[uflevel::File],
                   CurrentData.UserFields[uflevel::Procedure], caller, form);
}

void FindUserFields(int mode) { FindUserFields(nullptr, mode); }

}  // namespace kelm
