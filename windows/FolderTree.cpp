/*
 * Sorts the folder rows by their shown names, using the engine's comparison with the given
 * collator.
 */
#include "FolderTree.h"

#include "engine/basSortSearch.h"

namespace vorandelix::windows {

FolderSortModel::FolderSortModel(const host::TextCollator& collator, QObject* parent)
    : QSortFilterProxyModel(parent), collator_(collator) {
  setDynamicSortFilter(true);
}

bool FolderSortModel::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  // Both names become UTF-8 byte arrays, which stay alive while SortsBefore reads the string_views
  // taken from them.
  const QByteArray a = left.data(Qt::DisplayRole).toString().toUtf8();
  const QByteArray b = right.data(Qt::DisplayRole).toString().toUtf8();
  return engine::SortsBefore(collator_, std::string_view(a.constData(), a.size()),
                             std::string_view(b.constData(), b.size()));
}

}  // namespace vorandelix::windows
