#pragma once

#include <QString>

class QWidget;

namespace vorandelix::windows {

// The texts of the Help menu's two messages.
QString HelpTitle();
QString HelpText();
QString AboutTitle();
// The version is written as major "." minor with the revision run on after
// the minor number: 1.2.5 shows "1.25".
QString AboutText(int major, int minor, int revision);
// The version this program was built as.
QString AboutText();

// Modal information boxes with one OK button.
// `busy`: a build or a save runs (see ShowMessageBox).
void ShowHelp(QWidget* parent, bool busy = false);
void ShowAbout(QWidget* parent, bool busy = false);

}  // namespace vorandelix::windows
