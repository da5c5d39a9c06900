// Builders and movers shared by the dialogs that place their controls by hand:
// labels, check boxes and lists at a geometry, and the moves of a text, a list
// index and a flag between a record (action 0: into the control) and its
// control (any other action: back into the record).
#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <cstdint>
#include <string>

#include "editors/form_values.h"
#include "platform/cp1252.h"
#include "platform/paths.h"

namespace kelm::formctl {

// Heights of a text box and of a drop-down list, in pixels.
constexpr int kBoxHeight = 22, kListHeight = 24;
// Key codes the dialogs' KeyDown handlers look for.
constexpr int kKeyReturn = 13, kKeyI = 'I';

// A label at geometry; with a buddy, its mnemonic moves the focus there.
inline QLabel* NewLabel(const QString& caption, QWidget* parent, const QRect& geometry, QWidget* buddy = nullptr) {
  auto* label = new QLabel(caption, parent);
  label->setGeometry(geometry);
  if (buddy) label->setBuddy(buddy);
  return label;
}

inline QCheckBox* NewCheck(const QString& caption, const QString& name, QWidget* parent, const QRect& geometry) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  box->setGeometry(geometry);
  return box;
}

// A drop-down list named name; a label given becomes its buddy.
inline QComboBox* NewList(const QString& name, QWidget* parent, const QRect& geometry, QLabel* label) {
  auto* list = new QComboBox(parent);
  list->setObjectName(name);
  list->setGeometry(geometry);
  if (label) label->setBuddy(list);
  return list;
}

// A text as it stands.
inline void MoveText(int32_t action, std::string& text, QLineEdit* box) {
  if (action == 0)
    box->setText(cp1252::ToQString(text));
  else
    text = cp1252::FromQString(box->text());
}

// A path (the file system's bytes) as it stands.
inline void MovePath(int32_t action, std::string& path, QLineEdit* box) {
  if (action == 0)
    box->setText(platform::PathToQString(path));
  else
    path = platform::PathFromQString(box->text());
}

// A code as the list's entry index; a code outside the list selects nothing,
// and nothing selected keeps the code.
inline void MoveIndex(int32_t action, int32_t& code, QComboBox* list) {
  if (action == 0)
    list->setCurrentIndex(code >= 0 && code < list->count() ? code : -1);
  else if (list->currentIndex() >= 0)
    code = list->currentIndex();
}

inline void MoveFlag(int32_t action, int32_t& flag, QCheckBox* box) { GetPut_CheckFlag(action, flag, box); }

}  // namespace kelm::formctl
