/*
 * Shared helpers the window tests drive the main window with. Two timer-driven objects act from
 * inside the event loop while a test is blocked in a key press or a build. AtEveryYield runs a
 * step on each pass until the step returns true. ModalAnswerer polls every 5 ms for the active
 * modal dialog, records what it showed in `shown`, and answers it. The setups make the main window
 * on a fake or real tree and activate it, and the remaining functions read the list, compare lines
 * and send focus and keys as a user would.
 */
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QTest>

#include <algorithm>
#include <exception>

#include "windows/Language.h"

namespace vorandelix::testing {

AtEveryYield::AtEveryYield(std::function<bool()> step) : step_(std::move(step)) {
  timer_.setInterval(0);
  // A zero interval fires once per pass of the event loop; the timer stops the first time the step
  // returns true and is never restarted.
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (step_()) timer_.stop();
  });
  timer_.start();
}

ModalAnswerer::ModalAnswerer() {
  timer_.setInterval(5);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
  timer_.start();
}

void ModalAnswerer::Answer() {
  auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
  // The file dialog whose accept is still queued is skipped, so it is not answered twice; any
  // other dialog clears that mark.
  if (dialog == nullptr || dialog == accepting_) return;
  accepting_ = nullptr;
  Shown seen;
  seen.title = dialog->windowTitle();
  if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
    seen.kind = QStringLiteral("message");
    seen.text = box->text();
    seen.informative = box->informativeText();
    seen.icon = box->icon();
    for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
    // A key to press takes precedence over `buttonToPress`.
    if (keyToPress != Qt::Key_unknown) {
      shown.push_back(seen);
      QTest::keyClick(box, keyToPress);
      return;
    }
    for (QAbstractButton* button : box->buttons()) {
      // "&Yes" is pressed as "Yes".
      if (!buttonToPress.isEmpty() &&
          button->text().remove(QLatin1Char('&')) == buttonToPress) {
        shown.push_back(seen);
        button->click();
        return;
      }
    }
  } else if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
    seen.kind = QStringLiteral("file dialog");
    // With timesToChoose at 2, the first two file dialogs get the file and the third is rejected;
    // -1 is never decremented, so every dialog gets it.
    if (!fileToChoose.isEmpty() && timesToChoose != 0) {
      if (timesToChoose > 0) --timesToChoose;
      shown.push_back(seen);
      if (onFileDialog) onFileDialog(*files);
      // selectFile() leaves the name field alone once it has the focus,
      // and the dialog then takes the folder for the answer and stays.
      if (auto* field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        field->setText(fileToChoose);
      } else {
        files->selectFile(fileToChoose);
      }
      // The queued accept runs only after Answer returns, so a question that accepting opens can
      // be answered on a later tick.
      accepting_ = files;
      QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
      return;
    }
  }
  // Reached by every dialog not answered above: a box with no matching button, a file dialog with
  // no file or no choices left, or any other QDialog.
  shown.push_back(seen);
  dialog->done(QDialog::Rejected);
}

FakeSetup::FakeSetup(int folders, int files, std::vector<host::Volume> volumeList,
                     host::Volume holding)
    : tree(folders, files), volumes(std::move(volumeList), std::move(holding)),
      window(tree, collator, volumes) {
  // With a zero yield interval, AtEveryYield steps run at each of the engine's yields during a
  // build.
  window.Engine().SetYieldInterval(std::chrono::milliseconds(0));
  window.show();
  QApplication::setActiveWindow(&window);
}

FixtureTree::FixtureTree(const QStringList& files) try {
  for (const QString& path : files) tree_.File(path.toStdString(), "");
} catch (const std::exception& e) {
  // A tree that could not be made ends the run: a test must not go on
  // against a tree that is not the one it describes.
  qFatal("FixtureTree: %s", e.what());
}

RealSetup::RealSetup(const FixtureTree& tree) : previous(QDir::currentPath()) {
  // The working directory is changed before the window is made, so the window opens in the tree's
  // root.
  QDir::setCurrent(tree.Root());
  window = std::make_unique<windows::frmVorandelix>(files, collator, volumes);
  window->show();
  QApplication::setActiveWindow(window.get());
}

RealSetup::~RealSetup() {
  // The window goes first, while the tree's root is still the working directory.
  window.reset();
  QDir::setCurrent(previous);
}

QString Text(const windows::ListView* list) {
  const std::string_view bytes = list->Text();
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QStringList Lines(const windows::ListView* list) {
  QStringList lines = Text(list).split(QLatin1Char('\n'));
  // Text ending in a line feed splits into a trailing empty string: "a\nb\n" gives ["a","b",""],
  // then ["a","b"]; empty text gives no lines.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void DeliverPosted() {
  // What is delivered may post more, a layout request its children's.
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

bool SameLines(const QStringList& actual, const QStringList& expected) {
  if (actual == expected) return true;
  // The first line that differs, with two lines either side: a list of a
  // million lines printed whole would hide it.
  qsizetype first = 0;
  // `first` ends at the first differing index, or at the shorter list's length.
  while (first < actual.size() && first < expected.size() && actual[first] == expected[first]) {
    ++first;
  }
  constexpr qsizetype kAround = 2;
  const qsizetype from = std::max<qsizetype>(0, first - kAround);
  const auto around = [&](const QStringList& lines) {
    QString shown;
    for (qsizetype k = from; k <= first + kAround && k < lines.size(); ++k) {
      shown += QStringLiteral("\n  %1%2: %3")
                   .arg(k == first ? QStringLiteral("> ") : QStringLiteral("  "))
                   .arg(k + 1)
                   .arg(lines[k]);
    }
    if (first >= lines.size()) shown += QStringLiteral("\n  > %1: (no more lines)").arg(first + 1);
    return shown;
  };
  qWarning().noquote() << QStringLiteral("line %1 differs (%2 lines expected, %3 shown)")
                              .arg(first + 1)
                              .arg(expected.size())
                              .arg(actual.size())
                       << "\nexpected:" + around(expected) << "\nactual:" + around(actual);
  return false;
}

CaseName::~CaseName() {
  // Runs when a failed check returns from the test, naming the case after the failure message.
  if (QTest::currentTestFailed()) qWarning().noquote() << "in the case:" << name_;
}

QStringList AllFakeLines(int folders, int files) {
  QStringList lines;
  for (int d = 1; d <= folders; ++d) {
    for (int f = 1; f <= files; ++f) {
      // All of folder 1's files, then all of folder 2's, and so on.
      lines << QString::fromStdString(FakeTree::Folder(d) + "/" + FakeTree::File(f));
    }
  }
  return lines;
}

QString Caption(QWidget* widget) {
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) return button->text();
  if (auto* group = qobject_cast<QGroupBox*>(widget)) return group->title();
  if (auto* label = qobject_cast<QLabel*>(widget)) return label->text();
  return {};
}

QString Title(const QWidget& window) {
  QString title = window.windowTitle();
  // "Vorandelix[*]" becomes "Vorandelix*" when modified and "Vorandelix" when not.
  return title.replace(QStringLiteral("[*]"),
                       window.isWindowModified() ? QStringLiteral("*") : QString());
}

void Focus(QWidget* widget) {
  // The window is made active first, so the focus set becomes the focus widget that Press sends
  // keys to.
  QApplication::setActiveWindow(widget->window());
  widget->setFocus();
}

void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QApplication::setActiveWindow(window);
  QWidget* target = QApplication::focusWidget();
  // With nothing focused, the key goes to the window itself.
  QTest::keyClick(target != nullptr ? target : window, key, modifiers);
}

}  // namespace vorandelix::testing

// The windows in English, as the program shows them in a language without
// a translation: the texts that count things take English's plural forms.
static void ShowTheProgramsEnglish() {
  // Made once and never deleted, so the C locale's English holds for the whole run.
  static const vorandelix::windows::Language* const english =
      new vorandelix::windows::Language(QLocale::c());
  (void)english;
}
// Registered to run as soon as the QCoreApplication is constructed, before any test.
Q_COREAPP_STARTUP_FUNCTION(ShowTheProgramsEnglish)
