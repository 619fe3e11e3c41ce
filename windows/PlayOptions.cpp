/*
 * Keeps the Play List options (full screen, and seconds per picture) in the program's QSettings
 * under the "Play" group, and offers a dialog to change them. LoadPlayOptions and SavePlayOptions
 * read and write the two keys. The dialog fills its widgets from LoadPlayOptions when it is built,
 * and Options reads them back. ShowPlayOptions opens the dialog without blocking, saves only on
 * OK, and lets the dialog delete itself once it closes.
 */
#include "PlayOptions.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include "WindowWords.h"

namespace vorandelix::windows {
namespace {

// A whole hour is as long as a picture is sensibly shown.
constexpr int kMostSeconds = 3600;

// Each call opens the same store, named by organization and application, so a save made through
// one object is seen by the next load.
QSettings Settings() {
  return QSettings(QStringLiteral("Vorandelix"), QStringLiteral("Vorandelix"));
}

}  // namespace

host::PlayOptions LoadPlayOptions() {
  const QSettings settings = Settings();
  host::PlayOptions options;
  options.fullScreen = settings.value(QStringLiteral("Play/FullScreen"), false).toBool();
  bool number = false;
  // toInt leaves `number` false for anything that is not an integer, such as "abc".
  const int seconds = settings.value(QStringLiteral("Play/Seconds"), 0).toInt(&number);
  // A value edited by hand into something else is the player's own again.
  options.seconds = number && seconds >= 0 && seconds <= kMostSeconds ? seconds : 0;
  return options;
}

void SavePlayOptions(const host::PlayOptions& options) {
  QSettings settings = Settings();
  settings.setValue(QStringLiteral("Play/FullScreen"), options.fullScreen);
  settings.setValue(QStringLiteral("Play/Seconds"), options.seconds);
}

PlayOptionsDialog::PlayOptionsDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("dlgPlayOptions"));
  setWindowTitle(WindowWords::tr("Play Options"));

  chkFullScreen = new QCheckBox(WindowWords::tr("&Full screen"), this);
  chkFullScreen->setObjectName(QStringLiteral("chkFullScreen"));

  spnSeconds = new QSpinBox(this);
  spnSeconds->setObjectName(QStringLiteral("spnSeconds"));
  // The range matches the one LoadPlayOptions accepts, so a loaded value always fits. At the
  // minimum, 0, the spin box shows the special text instead of "0 s".
  spnSeconds->setRange(0, kMostSeconds);
  // 0: the player waits for a key (feh, nsxiv) or keeps its own time (mpv).
  spnSeconds->setSpecialValueText(WindowWords::tr("The player's own"));
  spnSeconds->setSuffix(WindowWords::tr(" s", "seconds"));
  auto* lblSeconds = new QLabel(WindowWords::tr("&Time per picture:"), this);
  lblSeconds->setObjectName(QStringLiteral("lblSeconds"));
  lblSeconds->setBuddy(spnSeconds);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->setObjectName(QStringLiteral("btnPlayOptions"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* form = new QFormLayout;
  form->addRow(chkFullScreen);
  form->addRow(lblSeconds, spnSeconds);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);

  // The dialog opens on what was last saved, or on the defaults (windowed, 0) when nothing was.
  const host::PlayOptions options = LoadPlayOptions();
  chkFullScreen->setChecked(options.fullScreen);
  spnSeconds->setValue(options.seconds);
}

host::PlayOptions PlayOptionsDialog::Options() const {
  host::PlayOptions options;
  options.fullScreen = chkFullScreen->isChecked();
  options.seconds = spnSeconds->value();
  return options;
}

void ShowPlayOptions(QWidget* parent) {
  auto* dialog = new PlayOptionsDialog(parent);
  // The dialog frees itself after closing, so the caller keeps no pointer to it. Because the
  // dialog is the lambda's context, the connection ends with it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  QObject::connect(dialog, &QDialog::accepted, dialog,
                   [dialog] { SavePlayOptions(dialog->Options()); });
  // open() shows the dialog window-modal and returns at once, unlike exec().
  dialog->open();
}

}  // namespace vorandelix::windows

#include "moc_PlayOptions.cpp"
