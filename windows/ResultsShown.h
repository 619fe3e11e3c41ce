#pragma once

#include <QString>
#include <QStringList>

namespace vorandelix::windows {

// What Results shows about the list on screen, to be shown again when the
// list it describes comes back (by Undo or Redo).
struct ResultsShown {
  // The build's figures after the number of files; empty before the first
  // build.
  QString figures;
  QStringList problems;
  friend bool operator==(const ResultsShown&, const ResultsShown&) = default;
};

}  // namespace vorandelix::windows
