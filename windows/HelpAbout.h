#pragma once

#include <QString>

class QWidget;

namespace vorandelix::windows {

// The texts of the Help menu: the help page (rich text) and its title.
QString HelpTitle();
QString HelpPage();
QString AboutTitle();
// The version is written as major "." minor with the revision run on after
// the minor number: 1.2.5 shows "1.25".
QString AboutText(int major, int minor, int revision);
// The version this program was built as.
QString AboutText();

// Help is a page of its own beside the window, which waits for nothing;
// About is an information box with one OK button.
// `busy`: a build or a save runs (see ShowMessageBox).
void ShowHelp(QWidget* parent, bool busy = false);
void ShowAbout(QWidget* parent, bool busy = false);

}  // namespace vorandelix::windows
