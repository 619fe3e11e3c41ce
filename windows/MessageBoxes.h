#pragma once

#include <QMessageBox>

namespace vorandelix::windows {

// Shows `box`, made and named by the caller, and deletes it once it is
// answered. While `busy` (a build or a save runs, and the caller is inside
// one of its event yields) the box is shown without waiting for its answer:
// waiting there would hold the build, and its Stop button with it, until
// the box was closed. Otherwise it waits, as a message box does.
inline void ShowMessageBox(QMessageBox* box, bool busy) {
  if (busy) {
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return;
  }
  box->exec();
  delete box;
}

}  // namespace vorandelix::windows
