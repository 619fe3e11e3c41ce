#pragma once

#include <QSortFilterProxyModel>

#include "host/TextCollator.h"

namespace vorandelix::windows {

// The folders of the folder list in the order the list itself uses: natural
// ("set 2" before "set 10"), locale-aware, letter case ignored.
class FolderSortModel final : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  FolderSortModel(const host::TextCollator& collator, QObject* parent);

 protected:
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  const host::TextCollator& collator_;
};

}  // namespace vorandelix::windows
