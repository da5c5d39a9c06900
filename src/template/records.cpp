#include "template/records.h"

#include "core/shell.h"

namespace kelm {

TemplateData CurrentData;
TemplateData DefaultData;

Settings& CurrentSettings() { return CurrentData.Settings; }

}  // namespace kelm
