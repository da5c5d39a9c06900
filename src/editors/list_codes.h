// A code of a choice list shown as the list's entry and read back, for records
// that may hold codes outside the list (a hand-edited template).
#pragma once
#include <QComboBox>
#include <cstdint>

namespace kelm {

// Selects the code's entry; a code outside the list selects the first entry.
inline void ShowCode(QComboBox* list, int32_t code) {
  if (list) list->setCurrentIndex(code >= 0 && code < list->count() ? code : 0);
}

// Selects the code's entry; a code outside the list selects none, so that
// ReadCode gives it back unchanged (a record shown by a transfer).
inline void ShowStoredCode(QComboBox* list, int32_t code) {
  if (list) list->setCurrentIndex(code >= 0 && code < list->count() ? code : -1);
}

// The selected entry's code; with no entry selected the code stays.
inline void ReadCode(const QComboBox* list, int32_t& code) {
  if (list && list->currentIndex() >= 0) code = list->currentIndex();
}

}  // namespace kelm
