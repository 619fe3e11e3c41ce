#include "ListDialogs.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "MessageBoxes.h"
#include "WindowWords.h"

namespace vorandelix::windows {
namespace {

// The type of file Save List As offers beside the text file, and Open List
// beside the others.
QString PlaylistFilter() { return WindowWords::tr("M3U8 playlist (*.m3u8)"); }

// The box in Save List As that writes a playlist's paths relative to it.
QCheckBox* RelativePathsBox(QWidget* dialog) {
  auto* box = new QCheckBox(WindowWords::tr("Paths &relative to the playlist's folder"), dialog);
  box->setObjectName(QStringLiteral("chkRelativePaths"));
  box->setToolTip(WindowWords::tr("For M3U8 playlists; a text file always keeps full paths"));
  return box;
}

}  // namespace

std::optional<SaveFileChoice> AskSaveListFile(QWidget& parent, const QString& folder,
                                              bool relativePaths) {
  QFileDialog dialog(&parent, QCoreApplication::translate("frmVorandelix", "Save List"));
  dialog.setObjectName(QStringLiteral("dlgSaveList"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  // The dialog is shown only when a name is chosen (the first Save List
  // of a list, Save List As): a file that is there already may be another
  // one's, and it is replaced only once the user has said so.
  // Qt's own dialog behaves the same on every desktop, and keys reach it
  // under a bare X server.
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  const QString textFilter = QCoreApplication::translate("frmVorandelix", "Text files (*.txt)");
  const QString playlistFilter = PlaylistFilter();
  dialog.setNameFilters(
      {textFilter, playlistFilter, QCoreApplication::translate("frmVorandelix", "All files (*)")});
  dialog.setDirectory(folder);
  // A playlist's own choice, in a row of its own under the dialog's
  // fields. It applies when the list is written as a playlist: with that
  // type chosen, or a name ending in ".m3u8". It stays enabled, so that it
  // can be ticked before the name is typed.
  QCheckBox* relative = RelativePathsBox(&dialog);
  relative->setChecked(relativePaths);
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    grid->addWidget(relative, grid->rowCount(), 0, 1, grid->columnCount());
  }
  const auto followType = [&dialog, playlistFilter](const QString& filter) {
    dialog.setDefaultSuffix(filter == playlistFilter ? QStringLiteral("m3u8")
                                                     : QStringLiteral("txt"));
  };
  QObject::connect(&dialog, &QFileDialog::filterSelected, relative, followType);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return SaveFileChoice{dialog.selectedFiles().constFirst(),
                        dialog.selectedNameFilter() == playlistFilter, relative->isChecked()};
}

QString AskOpenListFile(QWidget& parent, const QString& folder) {
  QFileDialog dialog(&parent, WindowWords::tr("Open List"));
  dialog.setObjectName(QStringLiteral("dlgOpenList"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setNameFilters({WindowWords::tr("Lists and playlists (*.txt *.m3u8 *.m3u)"),
                         PlaylistFilter(),
                         QCoreApplication::translate("frmVorandelix", "Text files (*.txt)"),
                         QCoreApplication::translate("frmVorandelix", "All files (*)")});
  dialog.setDirectory(folder);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}

ListWindow::Answer AskToSaveList(QWidget& parent, ListGoes why) {
  QMessageBox box(QMessageBox::Warning, WindowWords::tr("Vorandelix"),
                  WindowWords::tr("The list has changes that have not been saved."),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &parent);
  box.setObjectName(QStringLiteral("msgListNotSaved"));
  box.setInformativeText(why == ListGoes::Opening
                             ? WindowWords::tr("Save the list before opening another one?")
                             : WindowWords::tr("Save the list before closing Vorandelix?"));
  box.button(QMessageBox::Save)->setObjectName(QStringLiteral("cmdQuestionSave"));
  box.button(QMessageBox::Discard)->setObjectName(QStringLiteral("cmdQuestionDiscard"));
  box.button(QMessageBox::Cancel)->setObjectName(QStringLiteral("cmdQuestionCancel"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Save:
      return ListWindow::Answer::Save;
    case QMessageBox::Discard:
      return ListWindow::Answer::Discard;
    default:
      return ListWindow::Answer::Cancel;
  }
}

void TellAboutList(QWidget& parent, ListWindow::Notice notice, const QString& words, bool busy) {
  using Notice = ListWindow::Notice;
  const bool failure = notice == Notice::SaveFailed || notice == Notice::OpenFailed;
  auto* box = new QMessageBox(failure ? QMessageBox::Warning : QMessageBox::Information,
                              failure ? WindowWords::tr("Vorandelix")
                                      : WindowWords::tr("Play List"),
                              words, QMessageBox::Ok, &parent);
  switch (notice) {
    case Notice::SaveFailed:
      box->setObjectName(QStringLiteral("msgSaveFailed"));
      break;
    case Notice::OpenFailed:
      box->setObjectName(QStringLiteral("msgOpenFailed"));
      break;
    case Notice::Play:
      box->setObjectName(QStringLiteral("msgPlayList"));
      break;
    case Notice::PlaySkipped:
      // The show has begun; what it passes over is said beside it, and the
      // window stays the user's meanwhile.
      box->setObjectName(QStringLiteral("msgPlaySkips"));
      box->setAttribute(Qt::WA_DeleteOnClose);
      box->setWindowModality(Qt::NonModal);
      box->show();
      return;
  }
  ShowMessageBox(box, busy);
}

}  // namespace vorandelix::windows
