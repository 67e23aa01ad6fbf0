#pragma once
// Choosing a model in the selection dialog as a user does: the maker is
// clicked in the first list, then the model double-clicked in the second
// (the category already chosen).
#include <QListWidget>

#include <string>

#include "app/ui/Seltype.h"

namespace testsupport {

// False when the model is not in the maker's list.
inline bool PickInSelectionLists(TTypeDlg& dlg, const std::string& maker, const std::string& model) {
  for (int i = 0; i < dlg.ListBox1->count(); ++i) {
    if (dlg.ListBox1->item(i)->text().toStdString() != maker) continue;
    dlg.ListBox1->setCurrentRow(i);
    emit dlg.ListBox1->itemClicked(dlg.ListBox1->item(i));
  }
  for (int i = 0; i < dlg.ListBox2->count(); ++i) {
    if (dlg.ListBox2->item(i)->text().toStdString() != model) continue;
    dlg.ListBox2->setCurrentRow(i);
    emit dlg.ListBox2->itemDoubleClicked(dlg.ListBox2->item(i));
    return true;
  }
  return false;
}

}  // namespace testsupport
