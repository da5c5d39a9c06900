#include "app/services.h"

#include "app/filechooser.h"
#include "app/msgbox.h"
#include "platform/qt_front.h"

namespace kelm {

void RegisterServiceDialogs() {
  platform::QtFront& front = platform::ProgramFront();
  front.SetHandler(platform::QuestionKind::MyMessage, ShowMsgBoxDialog);
  front.SetHandler(platform::QuestionKind::FileDialog, ShowCommonDialog);
}

}  // namespace kelm
