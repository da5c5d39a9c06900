#include "platform/sound.h"

#include <QApplication>

namespace kelm::platform {
namespace {

std::string& Last() {
  static std::string last;
  return last;
}

}  // namespace

void PlaySystemSound(const std::string& alias) {
  Last() = alias;
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

const std::string& LastSystemSound() { return Last(); }

}  // namespace kelm::platform
