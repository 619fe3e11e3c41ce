#pragma once

#include <QString>

#include <optional>

#include "ListController.h"

class QWidget;

namespace vorandelix::windows {

// The dialogs and messages of the list's commands, over `parent`.

// Save List As: Qt's own file dialog, with the type of file (a text file or
// an M3U8 playlist) and the playlist's "Paths relative to the playlist's
// folder" box, ticked as `relativePaths` says. Starts in `folder`. Nothing
// when cancelled.
std::optional<SaveFileChoice> AskSaveListFile(QWidget& parent, const QString& folder,
                                              bool relativePaths);
// Open List: a list file (plain or a playlist) that exists, starting in
// `folder`; empty when cancelled.
QString AskOpenListFile(QWidget& parent, const QString& folder);
// "The list has changes that have not been saved": Save, Discard or Cancel,
// Save the default.
ListWindow::Answer AskToSaveList(QWidget& parent, ListGoes why);
// A message of the list's commands (see ListWindow::Tell).
void TellAboutList(QWidget& parent, ListWindow::Notice notice, const QString& words, bool busy);

}  // namespace vorandelix::windows
