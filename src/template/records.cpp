#include "template/records.h"

#include "app/shell.h"

namespace kelm {

TemplateData CurrentData;
TemplateData DefaultData;

Settings& CurrentSettings() { return CurrentData.Settings; }

}  // namespace kelm
