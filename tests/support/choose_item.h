#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>

namespace lumera::test {

// The operator opens a list and clicks one of its entries; the list runs its
// activated handler as it would on screen. The window must be shown.
inline void ChooseItem(QComboBox* list, int index) {
  list->showPopup();
  QAbstractItemView* view = list->view();
  const QModelIndex item = view->model()->index(index, 0);
  view->scrollTo(item);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
}

}  // namespace lumera::test
