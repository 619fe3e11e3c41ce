// The windows driven as a user would: keys, clicks and menus, on the
// offscreen platform, against a small real tree or a made-up slow one.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>

#include "FakeHost.h"
#include "host/linux/IcuCollator.h"
#include "host/linux/MountedVolumes.h"
#include "host/linux/PosixFileSystem.h"
#include "host/Platform.h"
#include "support/TreeBuilder.h"
#include "windows/HelpAbout.h"
#include "windows/Language.h"
#include "windows/BuildWords.h"
#include "windows/ListView.h"
#include "windows/FolderTreeModel.h"
#include "windows/frmProgress.h"
#include "windows/frmVorandelix.h"

using vorandelix::host::Volume;
using vorandelix::testing::MessageCategory;
using vorandelix::testing::FakeTree;
using vorandelix::testing::FakeVolumes;
using vorandelix::windows::frmProgress;
using vorandelix::windows::FolderTreeModel;
using vorandelix::windows::frmVorandelix;
using vorandelix::windows::ListView;

namespace {

// Runs `step` at every pass of the event loop, which during a build means
// at every event yield of the engine, until it returns true.
class AtEveryYield {
 public:
  explicit AtEveryYield(std::function<bool()> step) : step_(std::move(step)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (step_()) timer_.stop();
    });
    timer_.start();
  }

 private:
  std::function<bool()> step_;
  QTimer timer_;
};

// What a modal window showed before it was answered.
struct Shown {
  QString kind;  // "message" or "file dialog"
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
};

// Answers every modal window that opens (a message box with its default
// answer, a file dialog with Cancel) and remembers what it showed.
class ModalAnswerer {
 public:
  ModalAnswerer() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start();
  }
  std::vector<Shown> shown;
  // When set, a file dialog is answered with this file instead of Cancel.
  QString fileToChoose;
  // When set, a message box is answered with this button (its text).
  QString buttonToPress;
  // When set, a message box is answered with this key instead.
  Qt::Key keyToPress = Qt::Key_unknown;

 private:
  void Answer() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    Shown seen;
    seen.title = dialog->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      seen.kind = QStringLiteral("message");
      seen.text = box->text();
      seen.icon = box->icon();
      for (QAbstractButton* button : box->buttons()) seen.buttons << button->text();
      if (keyToPress != Qt::Key_unknown) {
        shown.push_back(seen);
        QTest::keyClick(box, keyToPress);
        return;
      }
      for (QAbstractButton* button : box->buttons()) {
        if (!buttonToPress.isEmpty() && button->text() == buttonToPress) {
          shown.push_back(seen);
          button->click();
          return;
        }
      }
    } else if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
      seen.kind = QStringLiteral("file dialog");
      if (!fileToChoose.isEmpty()) {
        shown.push_back(seen);
        // selectFile() leaves the name field alone once it has the focus,
        // and the dialog then takes the folder for the answer and stays.
        if (auto* field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
          field->setText(fileToChoose);
        } else {
          files->selectFile(fileToChoose);
        }
        QMetaObject::invokeMethod(files, "accept");
        return;
      }
    }
    shown.push_back(seen);
    dialog->done(QDialog::Rejected);
  }
  QTimer timer_;
};

// The main window's elements, found by name as tools for people who do not
// see the screen find them.
struct Ui {
  explicit Ui(QWidget& w)
      : Drive1(Find<QComboBox>(w, "Drive1")),
        txtFolder(Find<QLineEdit>(w, "txtFolder")),
        Dir1(Find<QTreeView>(w, "Dir1")),
        cmdProcess(Find<QPushButton>(w, "cmdProcess")),
        cmdAddFiles(Find<QPushButton>(w, "cmdAddFiles")),
        cmdSave(Find<QPushButton>(w, "cmdSave")),
        chkIncludeParent(Find<QCheckBox>(w, "chkIncludeParent")),
        chkInclude1Level(Find<QCheckBox>(w, "chkInclude1Level")),
        chkInclude2Level(Find<QCheckBox>(w, "chkInclude2Level")),
        chkInclude3Level(Find<QCheckBox>(w, "chkInclude3Level")),
        chkIncludeSubdirectories(Find<QCheckBox>(w, "chkIncludeSubdirectories")),
        lblFileType(Find<QLabel>(w, "lblFileType")),
        cmbFileType(Find<QComboBox>(w, "cmbFileType")),
        frmResults(Find<QGroupBox>(w, "frmResults")),
        lblStats(Find<QLabel>(w, "lblStats")),
        txtProblems(Find<QPlainTextEdit>(w, "txtProblems")),
        rtxList(Find<ListView>(w, "rtxList")),
        splList(Find<QSplitter>(w, "splList")),
        frmSettings(Find<QWidget>(w, "frmSettings")),
        mnuFile(Find<QMenu>(w, "mnuFile")),
        mnuProcess(Find<QAction>(w, "mnuProcess")),
        mnuAppend(Find<QAction>(w, "mnuAppend")),
        mnuSaveAs(Find<QAction>(w, "mnuSaveAs")),
        mnuExit(Find<QAction>(w, "mnuExit")),
        mnuHelp(Find<QMenu>(w, "mnuHelp")) {}

  template <typename T>
  static T* Find(QWidget& w, const char* name) {
    T* found = w.findChild<T*>(QLatin1String(name));
    if (found == nullptr) qFatal("no %s in the window", name);
    return found;
  }

  QComboBox* Drive1;
  QLineEdit* txtFolder;
  QTreeView* Dir1;
  QPushButton* cmdProcess;
  QPushButton* cmdAddFiles;
  QPushButton* cmdSave;
  QCheckBox* chkIncludeParent;
  QCheckBox* chkInclude1Level;
  QCheckBox* chkInclude2Level;
  QCheckBox* chkInclude3Level;
  QCheckBox* chkIncludeSubdirectories;
  QLabel* lblFileType;
  QComboBox* cmbFileType;
  QGroupBox* frmResults;
  QLabel* lblStats;
  QPlainTextEdit* txtProblems;
  ListView* rtxList;
  QSplitter* splList;
  QWidget* frmSettings;
  QMenu* mnuFile;
  QAction* mnuProcess;
  QAction* mnuAppend;
  QAction* mnuSaveAs;
  QAction* mnuExit;
  QMenu* mnuHelp;
};

// The main window on the made-up tree.
struct FakeSetup {
  FakeSetup(int folders, int files, std::vector<Volume> volumeList = {{"/", "ext4"}},
            Volume holding = {"/", "ext4"})
      : tree(folders, files), volumes(std::move(volumeList), std::move(holding)),
        window(tree, collator, volumes) {
    window.Engine().SetYieldInterval(std::chrono::milliseconds(0));
    window.show();
    QApplication::setActiveWindow(&window);
  }
  FakeTree tree;
  vorandelix::host::IcuCollator collator{"en"};
  FakeVolumes volumes;
  frmVorandelix window;
};

// A small real tree with the awkward cases in it, and the window started
// in it.
//   own.jpg
//   a/pic1.jpg a/Pic2.JPG a/note.txt a/inner/deep.jpg
//   b/img10.jpg b/img2.jpg
//   .hidden/secret.jpg
//   ünï/x.jpg
class FixtureTree {
 public:
  // Or a tree of the files given, empty ones.
  explicit FixtureTree(const QStringList& files = {"own.jpg", "a/pic1.jpg", "a/Pic2.JPG",
                                                   "a/note.txt", "a/inner/deep.jpg",
                                                   "b/img10.jpg", "b/img2.jpg",
                                                   ".hidden/secret.jpg", "ünï/x.jpg"}) try {
    for (const QString& path : files) tree_.File(path.toStdString(), "");
  } catch (const std::exception& e) {
    // A tree that could not be made ends the run: a test must not go on
    // against a tree that is not the one it describes.
    qFatal("FixtureTree: %s", e.what());
  }
  QString Root() const { return QString::fromStdString(tree_.Root()); }
  QString Path(const char* relative) const {
    return QString::fromStdString(tree_.Path(relative));
  }

 private:
  vorandelix::testing::TreeBuilder tree_;
};

struct RealSetup {
  explicit RealSetup(const FixtureTree& tree) : previous(QDir::currentPath()) {
    QDir::setCurrent(tree.Root());
    window = std::make_unique<frmVorandelix>(files, collator, volumes);
    window->show();
    QApplication::setActiveWindow(window.get());
  }
  ~RealSetup() {
    window.reset();
    QDir::setCurrent(previous);
  }
  QString previous;
  vorandelix::host::PosixFileSystem files;
  vorandelix::host::IcuCollator collator{"en"};
  vorandelix::host::MountedVolumes volumes;
  std::unique_ptr<frmVorandelix> window;
};

// The list's text, as it would be saved.
QString Text(const ListView* list) {
  const std::string_view bytes = list->Text();
  return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QStringList Lines(const ListView* list) {
  QStringList lines = Text(list).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

// Compares line lists and, when they differ, says where.
bool SameLines(const QStringList& actual, const QStringList& expected) {
  if (actual == expected) return true;
  qWarning().noquote() << "expected:\n  " + expected.join(QStringLiteral("\n  "))
                       << "\nactual:\n  " + actual.join(QStringLiteral("\n  "));
  return false;
}

QStringList AllFakeLines(int folders, int files) {
  QStringList lines;
  for (int d = 1; d <= folders; ++d) {
    for (int f = 1; f <= files; ++f) {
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

// The title as the window system shows it: "*" marks a list not saved.
QString Title(const QWidget& window) {
  QString title = window.windowTitle();
  return title.replace(QStringLiteral("[*]"),
                       window.isWindowModified() ? QStringLiteral("*") : QString());
}

// Gives `widget` the keyboard focus in its active window.
void Focus(QWidget* widget) {
  QApplication::setActiveWindow(widget->window());
  widget->setFocus();
}

// Presses a key the way a user does: to whatever has the keyboard focus.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QApplication::setActiveWindow(window);
  QWidget* target = QApplication::focusWidget();
  QTest::keyClick(target != nullptr ? target : window, key, modifiers);
}

}  // namespace

class WindowTests : public QObject {
  Q_OBJECT

 private slots:
  void initialState();
  void elements_data();
  void elements();
  void menus_data();
  void menus();
  void keyboardOrder();
  void treeAndListGrowWithTheWindow();
  void levelBoxes_data();
  void levelBoxes();
  void newAndAppend_data();
  void newAndAppend();
  void typedPattern();
  void refusedPattern_data();
  void refusedPattern();
  void stopDuringBuild_data();
  void stopDuringBuild();
  void progressShowsPhaseAndCount();
  void secondBuildDuringBuildIsIgnored_data();
  void secondBuildDuringBuildIsIgnored();
  void exitDuringBuild_data();
  void exitDuringBuild();
  void closeAsksAboutUnsavedList_data();
  void closeAsksAboutUnsavedList();
  void savedListLeavesWithoutAQuestion();
  void appendAfterDeletedLineEnd();
  void resultsFollowUndoAndRedo();
  void refusedBuildSaysNoListWasMade();
  void unreadableFolderInTheTree();
  void folderThatDoesNotAnswer();
  void steadyLayout();
  void treeWaitsForTheBuild();
  void ctrlKeysInsideAndOutsideTheList();
  void buildIsOneUndoStep();
  void typingDuringBuildIsItsOwnStep();
  void listMenu();
  void separatorNames_data();
  void separatorNames();
  void problemsShownBelowStatistics();
  void reportsInWords();
  void saveAndSaveAs();
  void failedSaveAndSaveDuringBuild();
  void driveChange_data();
  void driveChange();
  void folderTreeShowsFoldersOnly();
  void typedFolder_data();
  void typedFolder();
  void droppedFolder();
  void helpAndAbout_data();
  void helpAndAbout();
  void helpExampleInTheHomeFolder_data();
  void helpExampleInTheHomeFolder();
  void aboutVersion();
  void language_data();
  void language();
  void listAccessibleCountsNothing();
};

void WindowTests::initialState() {
  FakeSetup setup(2, 2);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix"));
  QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(!w.windowIcon().isNull());

  const QStringList patterns = {
      "*.jpg", "*.gif", "*.bmp", "*.tif", "*.avi", "*.mpg", "*.mpeg", "*.png",
      "*.lwf", "*.pcx", "*.tga", "*.pcd", "*.ras", "*.rle", "*.dib", "*.ico",
      "*.cur", "*.ani", "*.wav", "*.mid", "*.rmi", "*.aif", "*.wmf", "*.emf",
      "*.ppm", "*.pgm", "*.iff", "*.lbm", "*.psd", "*.cpt", "*.clp", "*.eps",
      "*.cam", "*.mov", "*.g3",  "*.*"};
  QStringList items;
  for (int i = 0; i < ui.cmbFileType->count(); ++i) items << ui.cmbFileType->itemText(i);
  QVERIFY(SameLines(items, patterns));
  QCOMPARE(ui.cmbFileType->currentIndex(), 0);
  QCOMPARE(ui.cmbFileType->currentText(), QStringLiteral("*.jpg"));

  QVERIFY(!ui.chkIncludeParent->isChecked());
  QVERIFY(ui.chkInclude1Level->isChecked());
  QVERIFY(!ui.chkInclude2Level->isChecked());
  QVERIFY(!ui.chkInclude3Level->isChecked());
  QVERIFY(!ui.chkIncludeSubdirectories->isChecked());
  QVERIFY(Text(ui.rtxList).isEmpty());
  QVERIFY(ui.lblStats->text().isEmpty());

  QCOMPARE(w.OpenFolder(), QStringLiteral("/fake"));
  QCOMPARE(ui.txtFolder->text(), QStringLiteral("/fake"));
  QCOMPARE(ui.Drive1->currentText(), QStringLiteral("/"));
  QVERIFY(!w.HasProgress());

  // A plain text area: no wrapping, no margins, undo on, and only the line
  // feed ends a line (not U+2028, U+2029 or U+0085).
  QCOMPARE(ui.rtxList->wrapMode(), QsciScintilla::WrapNone);
  QCOMPARE(ui.rtxList->SendScintilla(QsciScintilla::SCI_GETMARGINS), 0);
  QVERIFY(ui.rtxList->SendScintilla(QsciScintilla::SCI_GETUNDOCOLLECTION));
  QCOMPARE(ui.rtxList->SendScintilla(QsciScintilla::SCI_GETLINEENDTYPESACTIVE),
           long{QsciScintilla::SC_LINE_END_TYPE_DEFAULT});
  QCOMPARE(ui.rtxList->eolMode(), vorandelix::host::kLineEnd == "\r\n" ? QsciScintilla::EolWindows
                                                                 : QsciScintilla::EolUnix);
  QCOMPARE(ui.rtxList->font(), QApplication::font());
  // Assistive technology sees an editable text, described by its tooltip.
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ui.rtxList);
  QVERIFY(list != nullptr);
  QCOMPARE(list->role(), QAccessible::EditableText);
  QCOMPARE(list->text(QAccessible::Description), ui.rtxList->toolTip());
}

void WindowTests::elements_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("tooltip");
  const auto row = [](const char* name, const char* caption, const char* tooltip) {
    QTest::newRow(name) << QString::fromUtf8(caption) << QString::fromUtf8(tooltip);
  };
  row("Drive1", "", "Select drive here");
  row("Dir1", "", "Select a folder here and Vorandelix will scan its sub-folders for files");
  row("cmdProcess", "&New List",
      "Create a new list, erasing any files that are already listed below");
  row("cmdAddFiles", "&Append List", "Add more files to those listed below");
  row("cmdSave", "&Save List", "Save resulting list to a text file");
  row("frmInclude", "Include:", "Select which sub-folders you want to scan for files");
  row("chkIncludeParent", "Parent Folder", "Include files from the parent folder");
  row("chkInclude1Level", "1 level deep", "Include all sub-folders one level deep");
  row("chkInclude2Level", "2 levels deep", "Include all sub-folders two levels deep");
  row("chkInclude3Level", "3 levels deep", "Include all sub-folders three levels deep");
  row("chkIncludeSubdirectories", "All Sub-Folders", "Include all sub-folders at all levels deep");
  row("lblFileType", "File types to include:", "");
  row("cmbFileType", "", "Select which types of files are included");
  row("frmResults", "Results:", "");
  row("lblStats", "", "Information about folders scanned and files listed");
  row("rtxList", "",
      "This is the list of files that Vorandelix produces.  Right-click to edit before saving");
}

void WindowTests::elements() {
  QFETCH(QString, caption);
  QFETCH(QString, tooltip);
  FakeSetup setup(1, 1);
  auto* widget = setup.window.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY2(widget != nullptr, QTest::currentDataTag());
  QCOMPARE(Caption(widget), caption);
  QCOMPARE(widget->toolTip(), tooltip);
}

void WindowTests::menus_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QKeySequence>("shortcut");
  const auto row = [](const char* name, const char* caption, QKeySequence key) {
    QTest::newRow(name) << QString::fromUtf8(caption) << key;
  };
  row("mnuProcess", "&Generate New List", QKeySequence(Qt::Key_F5));
  row("mnuAppend", "A&ppend Existing List", QKeySequence(Qt::Key_F6));
  row("mnuSave", "&Save List", QKeySequence(Qt::CTRL | Qt::Key_S));
  row("mnuSaveAs", "Save List &As...", QKeySequence(Qt::CTRL | Qt::Key_A));
  row("mnuPlay", "&Play List", QKeySequence(Qt::Key_F9));
  row("mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Z));
  row("mnuHelp2", "Help", QKeySequence(Qt::Key_F1));
  row("mnuAbout", "About", QKeySequence(Qt::Key_F2));
}

void WindowTests::menus() {
  QFETCH(QString, caption);
  QFETCH(QKeySequence, shortcut);
  FakeSetup setup(1, 1);
  auto* action = setup.window.findChild<QAction*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY(action != nullptr);
  QCOMPARE(action->text(), caption);
  QCOMPARE(action->shortcut(), shortcut);

  // The menus themselves, in order, with their separators.
  QCOMPARE(Ui(setup.window).mnuFile->title(), QStringLiteral("&File"));
  QCOMPARE(Ui(setup.window).mnuHelp->title(), QStringLiteral("&Help"));
  QStringList file;
  for (QAction* item : Ui(setup.window).mnuFile->actions()) file << item->objectName();
  QCOMPARE(file, QStringList({"mnuProcess", "mnuAppend", "mnuSep2", "mnuSave", "mnuSaveAs",
                              "mnuPlay", "mnuSep1", "mnuExit"}));
  QStringList help;
  for (QAction* item : Ui(setup.window).mnuHelp->actions()) help << item->objectName();
  QCOMPARE(help, QStringList({"mnuHelp2", "mnuAbout"}));
}

void WindowTests::keyboardOrder() {
  FakeSetup setup(1, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  Focus(ui.cmdProcess);
  QStringList order;
  for (int i = 0; i < 13; ++i) {
    order << QApplication::focusWidget()->objectName();
    Press(&w, Qt::Key_Tab);
  }
  // Labels and frames take no focus.
  QCOMPARE(order, QStringList({"cmdProcess", "cmdAddFiles", "cmdSave", "Drive1", "txtFolder",
                               "Dir1", "cmbFileType", "rtxList", "chkIncludeParent",
                               "chkInclude1Level", "chkInclude2Level", "chkInclude3Level",
                               "chkIncludeSubdirectories"}));
  // After the last stop, round to the first.
  QCOMPARE(QApplication::focusWidget(), ui.cmdProcess);
  // Backwards too: the box a user ticks by Shift+Tab from New List.
  Press(&w, Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("chkIncludeSubdirectories"));
  // Out of the list backwards too, leaving no tab in it.
  Focus(ui.rtxList);
  Press(&w, Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), ui.cmbFileType);
  QVERIFY(ui.rtxList->IsEmpty());
}

void WindowTests::treeAndListGrowWithTheWindow() {
  FakeSetup setup(1, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  // 8070 by 5640 twips of client area, a pixel being 15 twips.
  QCOMPARE(w.centralWidget()->size(), QSize(538, 376));
  QVERIFY(QTest::qWaitFor([&] { return ui.rtxList->height() > 0; }));
  const QRect list = ui.rtxList->geometry();
  const QRect tree = ui.Dir1->geometry();
  auto* preview = Ui::Find<QWidget>(w, "frmPreview");
  const int previewWidth = preview->width();
  QVERIFY2(list.height() >= 150, qPrintable(QString::number(list.height())));
  QVERIFY(ui.Dir1->mapTo(&w, QPoint(0, tree.height())).y() < ui.rtxList->mapTo(&w, QPoint()).y());

  // A larger window shows more folders and more lines; the tree used to
  // stay at its first height.
  w.resize(w.width() + 300, w.height() + 200);
  QVERIFY(QTest::qWaitFor([&] { return ui.rtxList->height() > list.height(); }));
  QVERIFY2(ui.Dir1->height() > tree.height() + 40, qPrintable(QString::number(ui.Dir1->height())));
  QVERIFY(ui.rtxList->height() > list.height() + 80);
  // The list and the preview beside it share the width, the list the most.
  QCOMPARE(ui.rtxList->width() + preview->width(), list.width() + previewWidth + 300);
  QVERIFY(ui.rtxList->width() > list.width() + 150);

  // The bar between them can be dragged.
  QSplitterHandle* handle = ui.splList->handle(1);
  const int treeBefore = ui.Dir1->height();
  const int listBefore = ui.rtxList->height();
  const QPoint grip = handle->rect().center();
  QTest::mousePress(handle, Qt::LeftButton, {}, grip);
  QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, 50)),
                   QPointF(handle->mapToGlobal(grip + QPoint(0, 50))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(handle, &move);
  QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 50));
  QTRY_COMPARE(ui.rtxList->height(), listBefore - 50);
  QCOMPARE(ui.Dir1->height(), treeBefore + 50);

  // Dragging the bar between the list and the preview to the right closes
  // the preview and gives the list its width; dragged to the left, it
  // leaves the list its width.
  auto* beside = Ui::Find<QSplitter>(w, "splListArea");
  const auto drag = [&](int dx) {
    QSplitterHandle* bar = beside->handle(1);
    const QPoint from = bar->rect().center();
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    QMouseEvent to(QEvent::MouseMove, QPointF(from + QPoint(dx, 0)),
                   QPointF(bar->mapToGlobal(from + QPoint(dx, 0))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
    QApplication::sendEvent(bar, &to);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(dx, 0));
  };
  drag(2000);
  QTRY_COMPARE(preview->width(), 0);
  QVERIFY(ui.rtxList->width() > beside->width() - 20);
  drag(-4000);
  QTRY_VERIFY(preview->width() > 0);
  QVERIFY2(ui.rtxList->width() >= ui.rtxList->minimumSizeHint().width(),
           qPrintable(QString::number(ui.rtxList->width())));
  QVERIFY(ui.rtxList->isVisible());
}

void WindowTests::levelBoxes_data() {
  // Clicks: P parent, 1 2 3 the levels, S "All Sub-Folders". Expected
  // states in the same order, '-' for unchecked.
  QTest::addColumn<QString>("clicks");
  QTest::addColumn<QString>("expected");
  QTest::newRow("start") << "" << "-1---";
  QTest::newRow("All ticks every level") << "S" << "-123S";
  QTest::newRow("clearing a level clears All") << "S2" << "-1-3-";
  QTest::newRow("clearing All leaves the levels") << "SS" << "-123-";
  QTest::newRow("ticking the levels does not tick All") << "23" << "-123-";
  QTest::newRow("clearing the only level") << "1" << "-----";
  QTest::newRow("parent is on its own") << "PS1P" << "--23-";
}

void WindowTests::levelBoxes() {
  QFETCH(QString, clicks);
  QFETCH(QString, expected);
  FakeSetup setup(1, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  QCheckBox* boxes[] = {ui.chkIncludeParent, ui.chkInclude1Level, ui.chkInclude2Level,
                        ui.chkInclude3Level, ui.chkIncludeSubdirectories};
  const QString keys = QStringLiteral("P123S");
  for (QChar click : clicks) boxes[keys.indexOf(click)]->click();
  QString state;
  for (int i = 0; i < 5; ++i) state += boxes[i]->isChecked() ? keys[i] : QLatin1Char('-');
  QCOMPARE(state, expected);
}

void WindowTests::newAndAppend_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("F5 and F6") << "keys";
  QTest::newRow("buttons") << "buttons";
  QTest::newRow("menu") << "menu";
}

void WindowTests::newAndAppend() {
  QFETCH(QString, how);
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  const auto run = [&](bool append) {
    if (how == QLatin1String("keys")) {
      Focus(ui.cmdSave);
      Press(&w, append ? Qt::Key_F6 : Qt::Key_F5);
    } else if (how == QLatin1String("buttons")) {
      QTest::mouseClick(append ? ui.cmdAddFiles : ui.cmdProcess, Qt::LeftButton);
    } else {
      (append ? ui.mnuAppend : ui.mnuProcess)->trigger();
    }
  };

  const QStringList level1 = {tree.Path("a/pic1.jpg"), tree.Path("a/Pic2.JPG"),
                              tree.Path("b/img2.jpg"), tree.Path("b/img10.jpg"),
                              tree.Path("ünï/x.jpg")};
  run(false);
  QVERIFY(SameLines(Lines(ui.rtxList), level1));
  QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 5 files\nProcessed 3 folders"));

  ui.chkInclude2Level->click();
  run(true);
  QStringList both = level1;
  both << tree.Path("a/pic1.jpg") << tree.Path("a/Pic2.JPG") << tree.Path("a/inner/deep.jpg")
       << tree.Path("b/img2.jpg") << tree.Path("b/img10.jpg") << tree.Path("ünï/x.jpg");
  QVERIFY(SameLines(Lines(ui.rtxList), both));
  QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 11 files\nProcessed 4 folders"));
  QVERIFY(!w.Progress().isVisible());

  // A new list starts over.
  ui.chkInclude2Level->click();
  ui.chkIncludeParent->click();
  run(false);
  QVERIFY(SameLines(Lines(ui.rtxList), QStringList{tree.Path("own.jpg")} + level1));
}

void WindowTests::typedPattern() {
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  QLineEdit* field = ui.cmbFileType->lineEdit();

  // Enter commits a pattern of two patterns, and the build uses it.
  Focus(field);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("*.txt;*.JPG"));
  QTest::keyClick(field, Qt::Key_Return);
  QCOMPARE(ui.cmbFileType->count(), 37);
  QCOMPARE(ui.cmbFileType->currentIndex(), 36);
  QCOMPARE(ui.cmbFileType->itemText(36), QStringLiteral("*.txt;*.JPG"));
  Press(&w, Qt::Key_F5);
  QVERIFY(SameLines(Lines(ui.rtxList),
                    {tree.Path("a/note.txt"), tree.Path("a/pic1.jpg"), tree.Path("a/Pic2.JPG"),
                     tree.Path("b/img2.jpg"), tree.Path("b/img10.jpg"), tree.Path("ünï/x.jpg")}));

  // Leaving the field commits too; an existing entry is selected, not added.
  Focus(field);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("*.gif"));
  Focus(ui.rtxList);
  QCOMPARE(ui.cmbFileType->count(), 37);
  QCOMPARE(ui.cmbFileType->currentText(), QStringLiteral("*.gif"));
  QCOMPARE(ui.cmbFileType->currentIndex(), 1);

  // A pattern typed and not yet committed is committed by F5 itself, so
  // the pattern shown is the one used.
  Focus(field);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("*.TXT"));
  ui.cmdProcess->click();
  QCOMPARE(ui.cmbFileType->currentText(), QStringLiteral("*.TXT"));
  QVERIFY(SameLines(Lines(ui.rtxList), {tree.Path("a/note.txt")}));
}

void WindowTests::refusedPattern_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("empty") << "";
  QTest::newRow("spaces only") << "   ";
  QTest::newRow("a path") << "photos/*.jpg";
  QTest::newRow("a Windows path") << "..\\*.jpg";
  QTest::newRow("one of several is a path") << "*.png;/tmp/*.jpg";
}

void WindowTests::refusedPattern() {
  QFETCH(QString, typed);
  FakeSetup setup(2, 3);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  QLineEdit* field = ui.cmbFileType->lineEdit();
  Focus(field);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, typed);

  ModalAnswerer answerer;
  QTest::keyClick(field, Qt::Key_Return);
  QCOMPARE(answerer.shown.size(), std::size_t{1});
  QCOMPARE(answerer.shown[0].icon, QMessageBox::Warning);
  QVERIFY2(answerer.shown[0].text.contains(QStringLiteral("The file pattern")) &&
               answerer.shown[0].text.endsWith(QStringLiteral("The file type stays *.jpg.")),
           qPrintable(answerer.shown[0].text));
  QCOMPARE(ui.cmbFileType->count(), 36);
  QCOMPARE(ui.cmbFileType->currentIndex(), 0);
  QCOMPARE(ui.cmbFileType->currentText(), QStringLiteral("*.jpg"));

  // Refused again when a build would use it: the build does not start.
  Focus(field);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, typed);
  ui.cmdProcess->click();
  QVERIFY(answerer.shown.size() >= 2);
  QCOMPARE(setup.tree.enumerations, 0);
  QVERIFY(Text(ui.rtxList).isEmpty());
}

void WindowTests::stopDuringBuild_data() {
  QTest::addColumn<QString>("phase");  // the progress message to stop at
  QTest::addColumn<QString>("how");
  // Enumerations begun before the press: a stop in the scan comes while the
  // start folder's entries are handed over.
  QTest::addColumn<int>("begun");
  const char* hows[] = {"button", "Enter", "Escape", "button twice", "closing the window"};
  for (const char* how : hows) {
    QTest::addRow("scan, %s", how) << "Scanning directory:" << how << 1;
    QTest::addRow("listing, %s", how) << "Adding files from directory 3 of 40" << how << 0;
  }
}

void WindowTests::stopDuringBuild() {
  QFETCH(QString, phase);
  QFETCH(QString, how);
  QFETCH(int, begun);
  FakeSetup setup(40, 30);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  bool pressed = false;
  bool stayedUp = false;
  AtEveryYield stopper([&] {
    if (!w.HasProgress() || !w.Progress().lblProgress->text().startsWith(phase) ||
        setup.tree.enumerations < begun) {
      return false;
    }
    frmProgress& progress = w.Progress();
    if (how == QLatin1String("Enter") || how == QLatin1String("Escape")) {
      QApplication::setActiveWindow(&progress);
      QTest::keyClick(QApplication::focusWidget(),
                      how == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
    } else if (how == QLatin1String("closing the window")) {
      progress.close();
    } else {
      QTest::mouseClick(progress.cmdStop, Qt::LeftButton);
      if (how == QLatin1String("button twice")) {
        QTest::mouseClick(progress.cmdStop, Qt::LeftButton);
      }
    }
    // The window stays up until the build has ended: a window that went
    // and came back would lose the next click.
    stayedUp = progress.isVisible();
    pressed = true;
    return true;
  });
  Press(&w, Qt::Key_F5);
  QVERIFY(pressed);
  QVERIFY(stayedUp);
  QVERIFY(!w.Engine().Building());
  QVERIFY(!w.Progress().isVisible());
  QVERIFY(w.isVisible());

  QVERIFY(ui.txtProblems->isVisible());
  if (phase.startsWith(QLatin1String("Scanning"))) {
    // Nothing is listed, the counts say so (they used to keep the previous
    // build's), and the report says why the list is empty.
    QVERIFY(Text(ui.rtxList).isEmpty());
    QCOMPARE(setup.tree.enumerations, 1);
    QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 0 files\nProcessed 0 folders"));
    QCOMPARE(ui.txtProblems->toPlainText(),
             QStringLiteral("Stopped during the folder scan: no files were added to the list."));
  } else {
    // The folders listed so far stay, the one seen stopping whole and
    // sorted (it used to keep the part read before the press).
    QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(40, 30).mid(0, 90)));
    QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 90 files\nProcessed 3 folders"));
    QCOMPARE(ui.txtProblems->toPlainText(),
             QStringLiteral("Stopped after 3 of 40 folders: the folders after them were not listed."));
  }

  // The next build starts afresh: the stop request does not stay.
  Press(&w, Qt::Key_F5);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(40, 30)));
}

void WindowTests::progressShowsPhaseAndCount() {
  FakeSetup setup(5, 3);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  QStringList seen;
  // Shown once and up from then on until the build ends, through the scan,
  // the sort and the listing; a window that goes and comes back between the
  // phases flickers and loses clicks.
  int shows = 0;
  bool hiddenAfterShow = false;
  bool wasVisible = false;
  AtEveryYield recorder([&] {
    const bool visible = w.HasProgress() && w.Progress().isVisible();
    if (visible && !wasVisible) ++shows;
    if (!visible && wasVisible && w.Engine().Building()) hiddenAfterShow = true;
    wasVisible = visible;
    if (visible) {
      const frmProgress& p = w.Progress();
      seen << p.lblProgress->text() + QStringLiteral(" | ") +
                  (p.prgProgress->maximum() == 0 ? QStringLiteral("busy")
                                                 : p.prgProgress->text());
    }
    return false;
  });
  Press(&w, Qt::Key_F5);
  seen.removeDuplicates();
  QVERIFY2(seen.contains(QStringLiteral("Scanning directory:\n/fake | busy")),
           qPrintable(seen.join(QLatin1Char(';'))));
  QVERIFY(seen.contains(QStringLiteral("Sorting... | busy")));
  QVERIFY(seen.contains(QStringLiteral("Adding files from directory 2 of 5\n/fake/d002 | 2 of 5")));
  QCOMPARE(shows, 1);
  QVERIFY(!hiddenAfterShow);
  // At every build the Stop button is the progress window's focus.
  QCOMPARE(w.Progress().focusWidget(), w.Progress().cmdStop);
  QVERIFY(!w.Progress().isVisible());
  QCOMPARE(w.Progress().windowTitle(), QStringLiteral("Progress"));
  QCOMPARE(w.Progress().cmdStop->text(), QStringLiteral("stop"));
  QVERIFY(w.Progress().cmdStop->isDefault());
  QCOMPARE(w.Progress().lblProgress->alignment(), Qt::AlignCenter);
}

void WindowTests::secondBuildDuringBuildIsIgnored_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("F5") << int(Qt::Key_F5);
  QTest::newRow("F6") << int(Qt::Key_F6);
}

void WindowTests::secondBuildDuringBuildIsIgnored() {
  QFETCH(int, key);
  FakeSetup setup(10, 20);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  bool pressed = false;
  AtEveryYield again([&] {
    if (!w.HasProgress() || !w.Progress().lblProgress->text().startsWith(
                                QStringLiteral("Adding files from directory 2 of"))) {
      return false;
    }
    Focus(ui.cmdAddFiles);
    Press(&w, static_cast<Qt::Key>(key));
    pressed = true;
    return true;
  });
  Press(&w, Qt::Key_F5);
  QVERIFY(pressed);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(10, 20)));
  QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 200 files\nProcessed 10 folders"));
  // The start folder is read once to check it, once by the scan, then
  // each folder by the listing.
  QCOMPARE(setup.tree.enumerations, 12);
}

void WindowTests::exitDuringBuild_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("answer");
  for (const char* answer : {"Discard", "Cancel"}) {
    QTest::addRow("Exit in the menu, %s", answer) << "menu" << answer;
    QTest::addRow("Ctrl+Z outside the list, %s", answer) << "Ctrl+Z" << answer;
    QTest::addRow("window's close control, %s", answer) << "close" << answer;
  }
}

// Leaving during a build stops the build, then asks about the list it
// leaves. The program used to end at once, and the list was gone.
void WindowTests::exitDuringBuild() {
  QFETCH(QString, how);
  QFETCH(QString, answer);
  FakeSetup setup(40, 30);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  bool asked = false;
  AtEveryYield exiter([&] {
    if (!w.HasProgress() || !w.Progress().lblProgress->text().startsWith(
                                QStringLiteral("Adding files from directory 3 of"))) {
      return false;
    }
    if (how == QLatin1String("menu")) {
      ui.mnuExit->trigger();
    } else if (how == QLatin1String("Ctrl+Z")) {
      Focus(ui.cmdSave);
      Press(&w, Qt::Key_Z, Qt::ControlModifier);
    } else {
      w.close();
    }
    asked = true;
    return true;
  });
  ModalAnswerer answerer;
  answerer.buttonToPress = answer;
  Press(&w, Qt::Key_F5);
  QVERIFY(asked);
  // The build stopped at once, keeping the folders listed, and the window
  // waited for it to end before asking.
  QVERIFY(!w.Engine().Building());
  QVERIFY(!w.Progress().isVisible());
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(40, 30).mid(0, 90)));
  QTRY_COMPARE(answerer.shown.size(), std::size_t{1});
  QStringList buttons = answerer.shown[0].buttons;
  buttons.sort();
  QCOMPARE(buttons, QStringList({"Cancel", "Discard", "Save"}));
  QVERIFY2(answerer.shown[0].text.contains(QStringLiteral("not been saved")),
           qPrintable(answerer.shown[0].text));
  if (answer == QLatin1String("Discard")) {
    QTRY_VERIFY(!w.isVisible());
    for (QWidget* top : QApplication::topLevelWidgets()) QVERIFY(!top->isVisible());
  } else {
    QTest::qWait(20);
    QVERIFY(w.isVisible());
    QCOMPARE(Lines(ui.rtxList).size(), 90);
  }
}

void WindowTests::closeAsksAboutUnsavedList_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("answer");  // a button, or "Escape"
  QTest::addColumn<bool>("closes");
  for (const char* how : {"menu", "Ctrl+Z", "close"}) {
    QTest::addRow("%s, Save", how) << how << "Save" << true;
    QTest::addRow("%s, Discard", how) << how << "Discard" << true;
    QTest::addRow("%s, Cancel", how) << how << "Cancel" << false;
    QTest::addRow("%s, Escape", how) << how << "Escape" << false;
  }
}

// A list built or edited since it was saved is not thrown away without a
// question; the title marks it.
void WindowTests::closeAsksAboutUnsavedList() {
  QFETCH(QString, how);
  QFETCH(QString, answer);
  QFETCH(bool, closes);
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix"));
  Press(&w, Qt::Key_F5);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix*"));

  ModalAnswerer answerer;
  answerer.fileToChoose = tree.Path("kept.txt");
  if (answer == QLatin1String("Escape")) {
    answerer.keyToPress = Qt::Key_Escape;
  } else {
    answerer.buttonToPress = answer;
  }
  if (how == QLatin1String("menu")) {
    ui.mnuExit->trigger();
  } else if (how == QLatin1String("Ctrl+Z")) {
    Focus(ui.cmdAddFiles);
    Press(&w, Qt::Key_Z, Qt::ControlModifier);
  } else {
    w.close();
  }
  QVERIFY(!answerer.shown.empty());
  QCOMPARE(answerer.shown[0].kind, QStringLiteral("message"));
  QStringList buttons = answerer.shown[0].buttons;
  buttons.sort();
  QCOMPARE(buttons, QStringList({"Cancel", "Discard", "Save"}));
  QCOMPARE(w.isVisible(), !closes);
  QCOMPARE(QFile::exists(tree.Path("kept.txt")), answer == QLatin1String("Save"));
  if (answer == QLatin1String("Save")) {
    QFile saved(tree.Path("kept.txt"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(saved.readAll()), Text(ui.rtxList));
  }
}

// After a save nothing asks, until the list changes again; undoing back to
// the saved list makes it saved again.
void WindowTests::savedListLeavesWithoutAQuestion() {
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  ModalAnswerer answerer;
  answerer.fileToChoose = tree.Path("list.txt");
  Press(&w, Qt::Key_F5);
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(answerer.shown.size(), std::size_t{1});
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - list.txt"));

  Focus(ui.rtxList);
  QTest::keyClicks(ui.rtxList, QStringLiteral("x"));
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - list.txt*"));
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - list.txt"));

  Focus(ui.cmdSave);
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!w.isVisible());
  QCOMPARE(answerer.shown.size(), std::size_t{1});
}

// Append after the user deleted the list's last line end puts the line end
// back first: the first new path used to continue the last old one.
void WindowTests::appendAfterDeletedLineEnd() {
  FakeSetup setup(2, 2);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  Press(&w, Qt::Key_F5);
  Focus(ui.rtxList);
  Press(&w, Qt::Key_End, Qt::ControlModifier);
  Press(&w, Qt::Key_Backspace);
  const QString edited = Text(ui.rtxList);
  QVERIFY(!edited.endsWith(QLatin1Char('\n')));
  Press(&w, Qt::Key_F6);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(2, 2) + AllFakeLines(2, 2)));
  QVERIFY(Text(ui.rtxList).endsWith(QLatin1Char('\n')));
  // The line end put back is part of the Append: one Undo takes both.
  Focus(ui.rtxList);
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), edited);
}

// Results describe the list on screen: Undo and Redo of a build bring back
// the figures and problems of the list they bring back.
void WindowTests::resultsFollowUndoAndRedo() {
  FakeSetup setup(3, 2);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  const QString six = QStringLiteral("List contains 6 files\nProcessed 3 folders");
  const QString ten = QStringLiteral("List contains 10 files\nProcessed 2 folders\n"
                                     "Skipped 1 folder that could not be read");
  Press(&w, Qt::Key_F5);
  QCOMPARE(ui.lblStats->text(), six);
  setup.tree.unreadableFolder = 2;
  Press(&w, Qt::Key_F6);
  QCOMPARE(ui.lblStats->text(), ten);
  QVERIFY(ui.txtProblems->isVisible());

  Focus(ui.rtxList);
  struct {
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    int lines;
    QString statistics;
    bool problems;
  } steps[] = {
      {Qt::ControlModifier, Qt::Key_Z, 6, six, false},
      {Qt::ControlModifier, Qt::Key_Z, 0, QString(), false},
      {Qt::ControlModifier, Qt::Key_Y, 6, six, false},
      {Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z, 10, ten, true},
  };
  for (const auto& step : steps) {
    Press(&w, step.key, step.modifiers);
    QCOMPARE(Lines(ui.rtxList).size(), step.lines);
    QCOMPARE(ui.lblStats->text(), step.statistics);
    QCOMPARE(ui.txtProblems->isVisible(), step.problems);
  }
}

// A build that makes no list says so, in words that cannot be taken for a
// result, and leaves the figures of the list that stays.
void WindowTests::refusedBuildSaysNoListWasMade() {
  FakeSetup setup(3, 2, {{"/fake", "ext4"}}, {"/fake", "ext4"});
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  QVERIFY(w.OpenFolder(QStringLiteral("/fake/d002")));
  ui.chkIncludeParent->click();
  Press(&w, Qt::Key_F5);
  const QStringList list = Lines(ui.rtxList);
  QCOMPARE(list.size(), 2);
  const QString figures = ui.lblStats->text();
  QCOMPARE(figures, QStringLiteral("List contains 2 files\nProcessed 1 folders"));

  setup.tree.unreadableFolder = 2;
  Press(&w, Qt::Key_F5);
  QCOMPARE(Lines(ui.rtxList), list);
  QCOMPARE(ui.lblStats->text(), figures);
  QVERIFY(ui.txtProblems->isVisible());
  QCOMPARE(ui.txtProblems->toPlainText(),
           QStringLiteral("No list was made: could not read the folder /fake/d002: "
                          "permission denied."));
}

// A folder clicked in the tree that cannot be read is refused with the
// reason, as a typed one is; it used to be taken without a word.
void WindowTests::unreadableFolderInTheTree() {
  FakeSetup setup(3, 1, {{"/fake", "ext4"}}, {"/fake", "ext4"});
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  setup.tree.unreadableFolder = 2;
  const QAbstractItemModel* model = ui.Dir1->model();
  QTRY_COMPARE(model->rowCount(), 3);
  ModalAnswerer answerer;
  const auto click = [&](int row) {
    const QRect place = ui.Dir1->visualRect(model->index(row, 0));
    QTest::mouseClick(ui.Dir1->viewport(), Qt::LeftButton, {}, place.center());
  };
  click(1);
  QTRY_COMPARE(answerer.shown.size(), std::size_t{1});
  QVERIFY2(answerer.shown[0].text.startsWith(QStringLiteral(
               "The folder \"/fake/d002\" cannot be opened: it cannot be read "
               "(permission denied).")),
           qPrintable(answerer.shown[0].text));
  QCOMPARE(w.OpenFolder(), QStringLiteral("/fake"));
  QCOMPARE(ui.txtFolder->text(), QStringLiteral("/fake"));

  click(2);
  QCOMPARE(w.OpenFolder(), QStringLiteral("/fake/d003"));
  QCOMPARE(ui.txtFolder->text(), QStringLiteral("/fake/d003"));
  QTest::qWait(20);
  QCOMPARE(answerer.shown.size(), std::size_t{1});
}

// The tree reads folders on threads of its own: a folder that does not
// answer holds up nothing in the window. A folder typed in that does not
// answer is given up after a while, with the reason.
void WindowTests::folderThatDoesNotAnswer() {
  FakeSetup setup(3, 1, {{"/fake", "ext4"}}, {"/fake", "ext4"});
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  const auto* model = qobject_cast<const FolderTreeModel*>(ui.Dir1->model());
  QVERIFY(model != nullptr);
  QTRY_COMPARE(model->rowCount(), 3);
  // Nothing was read on the window's thread.
  QCOMPARE(setup.tree.enumerations, 0);
  QVERIFY(setup.tree.otherReads > 0);

  setup.tree.hangingFolder = 1;
  const QModelIndex first = model->index(0, 0);
  ui.Dir1->expand(first);
  QVERIFY(ui.Dir1->isExpanded(first));
  QVERIFY(model->Reading(first));
  // The window goes on: a build runs while the tree waits.
  Press(&w, Qt::Key_F5);
  QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 3 files\nProcessed 3 folders"));

  ModalAnswerer answerer;
  Focus(ui.txtFolder);
  ui.txtFolder->selectAll();
  QTest::keyClicks(ui.txtFolder, QStringLiteral("/fake/d001"));
  // Keys pressed while the folder is waited for are handled at once.
  bool typedWhileWaiting = false;
  QTimer::singleShot(300, &w, [&] {
    Focus(ui.rtxList);
    QTest::keyClicks(ui.rtxList, QStringLiteral("typed while waiting"));
    typedWhileWaiting = answerer.shown.empty() &&
                        Text(ui.rtxList).contains(QStringLiteral("typed while waiting"));
  });
  QTest::keyClick(ui.txtFolder, Qt::Key_Return);
  QVERIFY(typedWhileWaiting);
  QTRY_COMPARE(answerer.shown.size(), std::size_t{1});
  QVERIFY2(answerer.shown[0].text.contains(QStringLiteral("gave no answer within 3 seconds")),
           qPrintable(answerer.shown[0].text));
  QCOMPARE(w.OpenFolder(), QStringLiteral("/fake"));

  setup.tree.Release();
  QTRY_VERIFY(!model->Reading(first));
  QCOMPARE(model->rowCount(first), 0);
}

// A build has the machine to itself: a folder opened in the tree during a
// build is read once the build has ended.
void WindowTests::treeWaitsForTheBuild() {
  FakeSetup setup(5, 20, {{"/fake", "ext4"}}, {"/fake", "ext4"});
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  const auto* model = qobject_cast<const FolderTreeModel*>(ui.Dir1->model());
  QTRY_COMPARE(model->rowCount(), 5);
  const QModelIndex second = model->index(1, 0);
  int readsBefore = -1;
  bool readDuringBuild = false;
  AtEveryYield opener([&] {
    if (!w.Engine().Building()) return false;
    if (readsBefore < 0) {
      ui.Dir1->expand(second);
      readsBefore = setup.tree.otherReads;
      return false;
    }
    if (setup.tree.otherReads != readsBefore || !model->canFetchMore(second)) {
      readDuringBuild = true;
    }
    return false;
  });
  Press(&w, Qt::Key_F5);
  QVERIFY(readsBefore >= 0);
  QVERIFY(!readDuringBuild);
  QTRY_VERIFY(setup.tree.otherReads > readsBefore);
  QTRY_VERIFY(!model->Reading(second));
  QVERIFY(!model->canFetchMore(second));
}

// The settings column keeps its width whatever Results holds, so the
// buttons never move; the tree keeps a usable width at the smallest size.
void WindowTests::steadyLayout() {
  FakeSetup setup(3, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  QTRY_VERIFY(ui.rtxList->height() > 0);
  QWidget* watched[] = {ui.cmdProcess, ui.cmdAddFiles, ui.cmdSave, ui.frmSettings,
                        ui.frmResults, ui.Dir1, ui.cmbFileType, ui.rtxList};
  const auto places = [&] {
    QStringList rects;
    for (QWidget* widget : watched) {
      const QRect r(widget->mapTo(&w, QPoint()), widget->size());
      rects << QStringLiteral("%1 %2,%3 %4x%5")
                   .arg(widget->objectName())
                   .arg(r.x())
                   .arg(r.y())
                   .arg(r.width())
                   .arg(r.height());
    }
    return rects;
  };
  const QStringList before = places();

  setup.tree.unreadableFolder = 2;
  const MessageCategory longMessage(
      "the share /net/far-away-server/with/a/very/long/path/that/goes/on/and/on/"
      "and/never/breaks/at/a/space/anywhere/in/its/whole/length/at/all disconnected");
  setup.tree.unreadableError = {5, longMessage};
  Press(&w, Qt::Key_F5);
  QVERIFY(ui.txtProblems->isVisible());
  // A long pattern typed in too.
  Focus(ui.cmbFileType->lineEdit());
  ui.cmbFileType->lineEdit()->selectAll();
  QTest::keyClicks(ui.cmbFileType->lineEdit(),
                   QStringLiteral("*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff;*.webp;*.heic"));
  QTest::keyClick(ui.cmbFileType->lineEdit(), Qt::Key_Return);
  QTest::qWait(50);
  QVERIFY(SameLines(places(), before));

  // The smallest window still shows the tree's names, not just its arrows.
  w.resize(1, 1);
  QTest::qWait(50);
  QVERIFY2(ui.Dir1->width() >= 150, qPrintable(QString::number(ui.Dir1->width())));
  QVERIFY(ui.Dir1->height() >= 50);
  QVERIFY(ui.rtxList->height() > 0);
}

void WindowTests::ctrlKeysInsideAndOutsideTheList() {
  FakeSetup setup(1, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  ModalAnswerer answerer;

  // In the list they are the editor's: select all and undo.
  Focus(ui.rtxList);
  QTest::keyClicks(ui.rtxList, QStringLiteral("my list"));
  Press(&w, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(ui.rtxList->selectedText(), QStringLiteral("my list"));
  // The editor component's line and case keys used to change the list.
  for (const QKeyCombination key :
       {Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::Key_L, Qt::CTRL | Qt::SHIFT | Qt::Key_L,
        Qt::CTRL | Qt::Key_T, Qt::CTRL | Qt::SHIFT | Qt::Key_T, Qt::CTRL | Qt::Key_U,
        Qt::CTRL | Qt::SHIFT | Qt::Key_U}) {
    Press(&w, key.key(), key.keyboardModifiers());
  }
  QCOMPARE(Text(ui.rtxList), QStringLiteral("my list"));
  for (int i = 0; i < 10; ++i) Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(Text(ui.rtxList).isEmpty());
  QVERIFY(w.isVisible());
  QVERIFY(answerer.shown.empty());

  // Elsewhere they are Save List As and Exit.
  Focus(ui.cmdAddFiles);
  Press(&w, Qt::Key_A, Qt::ControlModifier);
  QTRY_COMPARE(answerer.shown.size(), std::size_t{1});
  QCOMPARE(answerer.shown[0].kind, QStringLiteral("file dialog"));
  QCOMPARE(Title(w), QStringLiteral("Vorandelix"));
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!w.isVisible());
}

void WindowTests::buildIsOneUndoStep() {
  FakeSetup setup(3, 2);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  Focus(ui.rtxList);
  QTest::keyClicks(ui.rtxList, QStringLiteral("kept by hand"));
  const QString typed = Text(ui.rtxList);

  Press(&w, Qt::Key_F5);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(3, 2)));
  Press(&w, Qt::Key_F6);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(3, 2) + AllFakeLines(3, 2)));

  // One undo takes back the append, one more the new list.
  Focus(ui.rtxList);
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(3, 2)));
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), typed);
  QVERIFY(w.isVisible());

  // And redo, by either key, brings each back whole.
  Press(&w, Qt::Key_Y, Qt::ControlModifier);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(3, 2)));
  Press(&w, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(3, 2) + AllFakeLines(3, 2)));

  // Typing at the end after a build is a step of its own.
  Press(&w, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(ui.rtxList, QStringLiteral("x"));
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(3, 2) + AllFakeLines(3, 2)));
}

// Typing into the list while a New List runs does not join the build's undo
// step: Undo takes back the build's lines, then the typing, then the
// clearing of the old list.
void WindowTests::typingDuringBuildIsItsOwnStep() {
  FakeSetup setup(3, 2);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  Focus(ui.rtxList);
  QTest::keyClicks(ui.rtxList, QStringLiteral("old"));
  bool typed = false;
  AtEveryYield typer([&] {
    if (!w.HasProgress() || !w.Progress().lblProgress->text().startsWith(
                                QStringLiteral("Adding files from directory 2 of"))) {
      return false;
    }
    QTest::keyClicks(ui.rtxList, QStringLiteral("new"));
    typed = true;
    return true;
  });
  Press(&w, Qt::Key_F5);
  QVERIFY(typed);
  // The listed lines start on a line of their own after what was typed
  // into the emptied list.
  QCOMPARE(Text(ui.rtxList), QStringLiteral("new\n") + AllFakeLines(3, 2).join(QLatin1Char('\n')) +
                                 QLatin1Char('\n'));
  Focus(ui.rtxList);
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), QStringLiteral("new"));
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), QString());
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), QStringLiteral("old"));
}

void WindowTests::listMenu() {
  FakeSetup setup(1, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  Focus(ui.rtxList);
  QTest::keyClicks(ui.rtxList, QStringLiteral("a line"));
  // Right-clicks the list and picks `item` from its menu; returns the
  // entries it showed.
  const auto pick = [&](const QString& item) {
    QWidget* list = ui.rtxList->viewport();
    const QPoint at(20, 10);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, list->mapToGlobal(at));
    QApplication::sendEvent(list, &click);
    QStringList items;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return items;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
      if (action->isSeparator()) continue;
      items << action->text();
      if (action->text() == item) chosen = action;
    }
    menu->close();
    if (chosen != nullptr) chosen->trigger();
    return items;
  };
  QCOMPARE(pick(QStringLiteral("Select All")),
           QStringList({"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}));
  QCOMPARE(ui.rtxList->selectedText(), QStringLiteral("a line"));
  pick(QStringLiteral("Delete"));
  QVERIFY(ui.rtxList->IsEmpty());
  pick(QStringLiteral("&Undo"));
  QCOMPARE(Text(ui.rtxList), QStringLiteral("a line"));
}

void WindowTests::problemsShownBelowStatistics() {
  FakeSetup setup(3, 2);
  setup.tree.unreadableFolder = 2;
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  Press(&w, Qt::Key_F5);
  QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 4 files\nProcessed 2 folders\n"
                                              "Skipped 1 folder that could not be read"));
  QVERIFY(ui.txtProblems->isVisible());
  QCOMPARE(ui.txtProblems->toPlainText(),
           QStringLiteral("Could not read /fake/d002: permission denied."));

  // The next build's report replaces it.
  setup.tree.unreadableFolder = 0;
  Press(&w, Qt::Key_F5);
  QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 6 files\nProcessed 3 folders"));
  QVERIFY(ui.txtProblems->isHidden());
}

void WindowTests::saveAndSaveAs() {
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  Press(w.window(), Qt::Key_F5);
  ModalAnswerer answerer;
  const auto saved = [](const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  };

  // The first Save List asks for the name; "txt" is added to a bare name.
  answerer.fileToChoose = tree.Path("first");
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(answerer.shown.size(), std::size_t{1});
  QCOMPARE(answerer.shown[0].kind, QStringLiteral("file dialog"));
  QCOMPARE(saved(tree.Path("first.txt")), Text(ui.rtxList));
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - first.txt"));

  // The next one writes to the same file without asking.
  Focus(ui.rtxList);
  Press(&w, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(ui.rtxList, QStringLiteral("added by hand"));
  QTest::mouseClick(ui.cmdSave, Qt::LeftButton);
  QCOMPARE(answerer.shown.size(), std::size_t{1});
  QVERIFY(saved(tree.Path("first.txt")).endsWith(QStringLiteral("added by hand")));

  // Save List As asks again; cancelling it writes nothing.
  answerer.fileToChoose.clear();
  Focus(ui.cmdAddFiles);
  Press(&w, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(answerer.shown.size(), std::size_t{2});
  QVERIFY(!QFile::exists(tree.Path("second.txt")));
  answerer.fileToChoose = tree.Path("second.txt");
  ui.mnuSaveAs->trigger();
  QCOMPARE(answerer.shown.size(), std::size_t{3});
  QCOMPARE(saved(tree.Path("second.txt")), Text(ui.rtxList));
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - second.txt"));
}

void WindowTests::separatorNames_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("U+2028 line separator") << QStringLiteral(u"a\u2028b.jpg");
  QTest::newRow("U+2029 paragraph separator") << QStringLiteral(u"a\u2029b.jpg");
  QTest::newRow("U+0085 next line") << QStringLiteral(u"a\u0085b.jpg");
  QTest::newRow("U+FDD0 noncharacter") << QStringLiteral(u"a\uFDD0b.jpg");
}

// Only the line feed ends a line: such a name is one line in the list and in
// the saved file, byte for byte. (The list view once saved U+2029 and U+FDD0
// as line breaks, and the players then missed the file.)
void WindowTests::separatorNames() {
  QFETCH(QString, name);
  FixtureTree tree({QStringLiteral("d/") + name, QStringLiteral("d/plain.jpg")});
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  Press(&w, Qt::Key_F5);
  const QByteArray expected =
      (tree.Root() + QStringLiteral("/d/") + name + QLatin1Char('\n') + tree.Path("d/plain.jpg") +
       QLatin1Char('\n'))
          .toUtf8();
  QCOMPARE(QByteArray(ui.rtxList->Text().data(), qsizetype(ui.rtxList->Text().size())), expected);
  // Two lines and the empty one after the last line end.
  QCOMPARE(ui.rtxList->lines(), 3);
  QCOMPARE(ui.rtxList->SendScintilla(QsciScintilla::SCI_POSITIONFROMLINE, 1UL),
           long(expected.indexOf('\n') + 1));

  ModalAnswerer answerer;
  answerer.fileToChoose = tree.Path("list.txt");
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_S, Qt::ControlModifier);
  QFile saved(tree.Path("list.txt"));
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QCOMPARE(saved.readAll(), expected);
}

void WindowTests::failedSaveAndSaveDuringBuild() {
  // The made-up tree cannot hold files: every save fails.
  FakeSetup setup(10, 20);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  Press(&w, Qt::Key_F5);
  ModalAnswerer answerer;
  const QString listFile = QDir::tempPath() + QStringLiteral("/never-written.txt");
  answerer.fileToChoose = listFile;
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(answerer.shown.size(), std::size_t{2});
  QCOMPARE(answerer.shown[1].kind, QStringLiteral("message"));
  // The name is kept for the next Save List, but the title names no file
  // that was never written (it used to read "Vorandelix - list.txt"), and
  // the list is still marked unsaved.
  QCOMPARE(QString::fromStdString(w.Engine().ListFileName()), listFile);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix*"));

  // Save List As during a build is refused like Save List, and the name
  // stays: it used to be forgotten before the refusal.
  bool asked = false;
  AtEveryYield saver([&] {
    if (!w.Engine().Building()) return false;
    ui.mnuSaveAs->trigger();
    asked = true;
    return true;
  });
  Press(&w, Qt::Key_F6);
  QVERIFY(asked);
  QCOMPARE(answerer.shown.size(), std::size_t{3});
  QCOMPARE(answerer.shown[2].kind, QStringLiteral("message"));
  QVERIFY2(answerer.shown[2].text.contains(QStringLiteral("still being built")),
           qPrintable(answerer.shown[2].text));
  QCOMPARE(QString::fromStdString(w.Engine().ListFileName()), listFile);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix*"));
}

void WindowTests::driveChange_data() {
  QTest::addColumn<QString>("picked");
  QTest::addColumn<QString>("folder");
  // A volume that has gone puts both lists back on the current folder.
  QTest::newRow("gone") << "/gone-volume" << "/fake";
  // A readable volume opens at its root.
  QTest::newRow("readable") << "/fake/d003" << "/fake/d003";
}

void WindowTests::driveChange() {
  QFETCH(QString, picked);
  QFETCH(QString, folder);
  FakeSetup setup(3, 1,
                  {{"/fake", "ext4"},
                   {"/fake/d003", "vfat", vorandelix::host::VolumeKind::Removable},
                   {"/gone-volume", ""}},
                  {"/fake", "ext4"});
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  QVERIFY(w.OpenFolder(QStringLiteral("/fake/d001")));
  QCOMPARE(ui.Drive1->currentText(), QStringLiteral("/fake"));
  // Each drive's tooltip says what it is, as far as the system tells.
  const auto tip = [&](int row) { return ui.Drive1->itemData(row, Qt::ToolTipRole).toString(); };
  QCOMPARE(tip(0), QStringLiteral("ext4"));
  QCOMPARE(tip(1), QStringLiteral("removable disk (vfat)"));
  QCOMPARE(tip(2), QString());

  ModalAnswerer answerer;
  Focus(ui.Drive1);
  const int presses = ui.Drive1->findText(picked) - ui.Drive1->currentIndex();
  QVERIFY(presses > 0);
  for (int i = 0; i < presses; ++i) Press(&w, Qt::Key_Down);
  QVERIFY(answerer.shown.empty());
  QCOMPARE(w.OpenFolder(), folder);
  QCOMPARE(ui.txtFolder->text(), folder);
  QCOMPARE(ui.Drive1->currentText(), picked == QLatin1String("/gone-volume") ? "/fake" : picked);
  QCOMPARE(ui.Drive1->count(), 3);
}

void WindowTests::folderTreeShowsFoldersOnly() {
  FixtureTree tree;
  // In the list's order: natural, letter case ignored. A plain sort put
  // "set 10" before "set 2".
  for (const char* folder : {"set 10", "set 2", "Set 1", "zebra", "Äpfel"}) {
    QVERIFY(QDir(tree.Root()).mkdir(QString::fromUtf8(folder)));
  }
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  // Opened on the current folder, with it selected, expanded and in sight
  // as soon as the folders on the way to it have been read.
  QTRY_VERIFY(ui.Dir1->currentIndex().isValid());
  const QModelIndex open = ui.Dir1->currentIndex();
  QCOMPARE(open.data(FolderTreeModel::PathRole).toString(), tree.Root());
  QVERIFY(ui.Dir1->isExpanded(open));
  QVERIFY(ui.Dir1->isExpanded(open.parent()));
  QVERIFY(ui.Dir1->viewport()->rect().intersects(ui.Dir1->visualRect(open)));
  const QAbstractItemModel* model = ui.Dir1->model();
  const QStringList expected = {"a", "Äpfel", "b", "Set 1", "set 2", "set 10", "ünï", "zebra"};
  QStringList shown;
  QTRY_VERIFY([&] {
    // Rows move as the folders around are read and sorted.
    const QModelIndex current = ui.Dir1->currentIndex();
    shown.clear();
    for (int row = 0; row < model->rowCount(current); ++row) {
      shown << model->index(row, 0, current).data().toString();
    }
    return shown.size() >= expected.size();
  }());
  QVERIFY(SameLines(shown, expected));
  // Still in sight once the folders around it have been read.
  QVERIFY(ui.Dir1->viewport()->rect().intersects(ui.Dir1->visualRect(ui.Dir1->currentIndex())));
}
void WindowTests::typedFolder_data() {
  QTest::addColumn<QString>("typed");  // relative to the fixture
  QTest::addColumn<QString>("then");   // what the user does after typing
  QTest::addColumn<bool>("opens");
  QTest::addColumn<QString>("problem");
  // F5, F6, the buttons and the menu items commit a typed folder as Enter
  // does; F5 used to list the folder open before.
  for (const char* then : {"Enter", "F5", "F6", "New List button", "Append List menu"}) {
    QTest::addRow("a folder, %s", then) << "b" << then << true << "";
    QTest::addRow("no such folder, %s", then)
        << "missing" << then << false << "no such file or folder";
  }
  QTest::newRow("a folder below") << "a/inner/" << "Enter" << true << "";
  QTest::newRow("a file") << "own.jpg" << "F5" << false << "it is a file, not a folder";
}

void WindowTests::typedFolder() {
  QFETCH(QString, typed);
  QFETCH(QString, then);
  QFETCH(bool, opens);
  QFETCH(QString, problem);
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  ui.chkIncludeParent->click();
  QCOMPARE(w.OpenFolder(), tree.Root());
  QTRY_COMPARE(QFileInfo(ui.Dir1->currentIndex().data(FolderTreeModel::PathRole).toString())
                   .canonicalFilePath(),
               tree.Root());

  ModalAnswerer answerer;
  Focus(ui.txtFolder);
  ui.txtFolder->selectAll();
  QTest::keyClicks(ui.txtFolder, tree.Root() + QLatin1Char('/') + typed);
  if (then == QLatin1String("Enter")) {
    QTest::keyClick(ui.txtFolder, Qt::Key_Return);
  } else if (then == QLatin1String("F5") || then == QLatin1String("F6")) {
    Press(&w, then == QLatin1String("F5") ? Qt::Key_F5 : Qt::Key_F6);
  } else if (then == QLatin1String("New List button")) {
    QTest::mouseClick(ui.cmdProcess, Qt::LeftButton);
  } else {
    ui.mnuAppend->trigger();
  }
  if (opens) {
    const QString expected = QDir::cleanPath(tree.Root() + QLatin1Char('/') + typed);
    QVERIFY(answerer.shown.empty());
    QCOMPARE(w.OpenFolder(), expected);
    QTRY_COMPARE(ui.Dir1->currentIndex().data(FolderTreeModel::PathRole).toString(), expected);
    // Shown in the tree, in sight.
    QVERIFY(ui.Dir1->viewport()->rect().intersects(ui.Dir1->visualRect(ui.Dir1->currentIndex())));
    // The build reads the folder opened.
    if (then == QLatin1String("Enter")) Press(&w, Qt::Key_F5);
    const QStringList lines = Lines(ui.rtxList);
    QVERIFY(!lines.isEmpty());
    for (const QString& line : lines) {
      QVERIFY2(line.startsWith(expected + QLatin1Char('/')), qPrintable(line));
    }
  } else {
    QCOMPARE(answerer.shown.size(), std::size_t{1});
    QVERIFY2(answerer.shown[0].text.contains(problem), qPrintable(answerer.shown[0].text));
    QCOMPARE(w.OpenFolder(), tree.Root());
    QCOMPARE(ui.txtFolder->text(), tree.Root());
    // No build started.
    QVERIFY(!w.HasProgress());
    QVERIFY(ui.rtxList->IsEmpty());
    QVERIFY(ui.lblStats->text().isEmpty());
  }
}

void WindowTests::droppedFolder() {
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  for (QWidget* target : {static_cast<QWidget*>(&w), ui.rtxList->viewport()}) {
    const QString folder = target == &w ? tree.Path("a") : tree.Path("b");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(folder)});
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    QCOMPARE(w.OpenFolder(), folder);
    QTRY_COMPARE(ui.Dir1->currentIndex().data(FolderTreeModel::PathRole).toString(), folder);
    QVERIFY(ui.Dir1->viewport()->rect().intersects(ui.Dir1->visualRect(ui.Dir1->currentIndex())));
  }
  QVERIFY(Text(ui.rtxList).isEmpty());

  // Dropped text still goes into the list as text.
  QMimeData mime;
  mime.setText(QStringLiteral("dropped text"));
  QWidget* list = ui.rtxList->viewport();
  const QPoint at = list->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list, &drop);
  QCOMPARE(Text(ui.rtxList), QStringLiteral("dropped text"));
  QCOMPARE(w.OpenFolder(), tree.Path("b"));

  // A folder dropped that cannot be opened is refused with the reason, as a
  // typed one is; it used to be taken without a word.
  ModalAnswerer answerer;
  QMimeData gone;
  gone.setUrls({QUrl::fromLocalFile(tree.Path("gone"))});
  const QPoint on = ui.rtxList->viewport()->rect().center();
  QDragEnterEvent enterGone(on, Qt::CopyAction, &gone, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(ui.rtxList->viewport(), &enterGone);
  QVERIFY(enterGone.isAccepted());
  QDropEvent dropGone(on, Qt::CopyAction, &gone, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(ui.rtxList->viewport(), &dropGone);
  QTRY_COMPARE(answerer.shown.size(), std::size_t{1});
  QVERIFY2(answerer.shown[0].text.contains(QStringLiteral("cannot be opened: no such file")),
           qPrintable(answerer.shown[0].text));
  QCOMPARE(w.OpenFolder(), tree.Path("b"));
}

void WindowTests::helpAndAbout_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("title");
  QTest::addColumn<QString>("text");
  // The example is in the user's home folder, with the viewers of this
  // system; HOME is set in helpAndAbout().
  QTest::newRow("F1") << int(Qt::Key_F1) << "Vorandelix help"
                      << "Vorandelix creates a text file containing the names of all files "
                         "contained within the sub-folders of a parent folder.  For example, "
                         "if you select /home/alex/parent, and tell Vorandelix to scan "
                         "sub-folders one level deep, it will generate a list containing  all "
                         "the files from /home/alex/parent/child1/, /home/alex/parent/child2/, "
                         "etc.  \n\nThis list can be saved as a text file and used to create a "
                         "slideshow using image viewer programs such as feh, nsxiv and mpv."
                         "\n\nKeys: F5 New List, F6 Append List, Ctrl+S Save List, F9 Play List, "
                         "Ctrl+F Find, F3 Find Next.";
  QTest::newRow("F2") << int(Qt::Key_F2) << "About Vorandelix"
                      << "Vorandelix\nVersion 1.00\n\nQuenthorp\nJanuary 1999\n"
                         "https://www.quenthorp.example/\n\n"
                         "Free software under the GNU General Public License, version 3 or "
                         "later.";
}

void WindowTests::helpAndAbout() {
  QFETCH(int, key);
  QFETCH(QString, title);
  QFETCH(QString, text);
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", "/home/alex");
  FakeSetup setup(1, 1);
  ModalAnswerer answerer;
  Press(&setup.window, static_cast<Qt::Key>(key));
  qputenv("HOME", home);
  QCOMPARE(answerer.shown.size(), std::size_t{1});
  const Shown& box = answerer.shown[0];
  QCOMPARE(box.kind, QStringLiteral("message"));
  QCOMPARE(box.title, title);
  QCOMPARE(box.text, text);
  QCOMPARE(box.icon, QMessageBox::Information);
  QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
}

// The example folder is the home folder's "parent", however HOME is written.
void WindowTests::helpExampleInTheHomeFolder_data() {
  QTest::addColumn<QByteArray>("home");  // empty: HOME is not set
  QTest::addColumn<QString>("parent");
  QTest::newRow("home") << QByteArray("/home/alex") << "/home/alex/parent";
  QTest::newRow("trailing slash") << QByteArray("/home/alex/") << "/home/alex/parent";
  QTest::newRow("root's home is /") << QByteArray("/") << "/parent";
  QTest::newRow("not set") << QByteArray() << "~/parent";
}

void WindowTests::helpExampleInTheHomeFolder() {
  QFETCH(QByteArray, home);
  QFETCH(QString, parent);
  const QByteArray saved = qgetenv("HOME");
  if (home.isEmpty()) {
    qunsetenv("HOME");
  } else {
    qputenv("HOME", home);
  }
  const QString text = vorandelix::windows::HelpText();
  qputenv("HOME", saved);
  QVERIFY2(text.contains(QStringLiteral("if you select %1, and tell").arg(parent)), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("from %1/child1/, %1/child2/, etc.").arg(parent)),
           qPrintable(text));
}

void WindowTests::aboutVersion() {
  // The revision runs on after the minor number.
  QVERIFY(vorandelix::windows::AboutText(1, 2, 5).contains(QStringLiteral("\nVersion 1.25\n")));
  QVERIFY(vorandelix::windows::AboutText(2, 10, 3).contains(QStringLiteral("\nVersion 2.103\n")));
}

// The windows in the language of the locale, Qt's standard buttons too; a
// language without a translation of the program's own keeps its English.
void WindowTests::language_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<bool>("translated");
  QTest::addColumn<QString>("newList");     // the New List button
  QTest::addColumn<QString>("fileMenu");
  QTest::addColumn<QString>("helpTitle");
  QTest::addColumn<QString>("cancel");      // Qt's own Cancel button
  QTest::newRow("German") << "de_DE" << true << "&Neue Liste" << "&Datei" << "Hilfe zu Vorandelix"
                          << "Abbrechen";
  QTest::newRow("German of Austria") << "de_AT" << true << "&Neue Liste" << "&Datei"
                                     << "Hilfe zu Vorandelix" << "Abbrechen";
  QTest::newRow("English") << "en_GB" << false << "&New List" << "&File" << "Vorandelix help"
                           << "Cancel";
  QTest::newRow("French: Qt's only") << "fr_FR" << false << "&New List" << "&File"
                                     << "Vorandelix help" << "Annuler";
  QTest::newRow("C") << "C" << false << "&New List" << "&File" << "Vorandelix help" << "Cancel";
}

// QScintilla's own accessible interface counts the list from its start at
// every caret move, a quarter of a second a key at the end of a list of a
// million lines. While no assistive technology listens, the list has Qt's
// plain interface, with no text to keep up to date.
void WindowTests::listAccessibleCountsNothing() {
  QVERIFY(!QAccessible::isActive());
  vorandelix::windows::ListView list;
  list.show();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&list);
  QVERIFY(accessible != nullptr);
  QCOMPARE(accessible->role(), QAccessible::EditableText);
  QVERIFY(accessible->textInterface() == nullptr);
}

void WindowTests::language() {
  QFETCH(QString, locale);
  QFETCH(bool, translated);
  QFETCH(QString, newList);
  QFETCH(QString, fileMenu);
  QFETCH(QString, helpTitle);
  QFETCH(QString, cancel);
  const vorandelix::windows::Language language{QLocale(locale)};
  QCOMPARE(language.Translated(), translated);
  FakeSetup setup(1, 1);
  const Ui ui(setup.window);
  QCOMPARE(ui.cmdProcess->text(), newList);
  QCOMPARE(ui.mnuFile->title(), fileMenu);
  QCOMPARE(vorandelix::windows::HelpTitle(), helpTitle);
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
}

// What the engine hands over, and the sentences the user reads.
void WindowTests::reportsInWords() {
  using namespace vorandelix::engine;
  using vorandelix::windows::BuildWords;
  const auto report = [](BuildEnd end, BuildFailure failure = BuildFailure::None) {
    BuildReport r;
    r.end = end;
    r.failure = failure;
    r.folder = "/photos/2024";
    r.fileCount = 12;
    r.foldersProcessed = 3;
    r.foldersToList = 7;
    return r;
  };
  struct {
    BuildReport report;
    QString statistics, problems;
  } cases[] = {
      {report(BuildEnd::Finished), "List contains 12 files\nProcessed 3 folders", ""},
      {report(BuildEnd::StoppedInListing), "List contains 12 files\nProcessed 3 folders",
       "Stopped after 3 of 7 folders: the folders after them were not listed."},
      {[&] {
         BuildReport r = report(BuildEnd::Finished);
         r.unreadable = {{"/photos/a", std::make_error_code(std::errc::permission_denied)},
                         {"/photos/b", std::make_error_code(std::errc::io_error)}};
         r.namesLeftOut = 1;
         return r;
       }(),
       "List contains 12 files\nProcessed 3 folders\nSkipped 2 folders that could not be read\n"
       "Left out 1 name that cannot be a list line",
       "Could not read /photos/a: permission denied.\n"
       "Could not read /photos/b: the disk could not be read or written.\n"
       "Left out 1 files and folders whose names contain a line break or are not valid "
       "UTF-8 text: a list line cannot hold them."},
      {[&] {
         BuildReport r = report(BuildEnd::Finished);
         r.alreadyListed = {"/photos/link"};
         return r;
       }(),
       "List contains 12 files\nProcessed 3 folders\n"
       "Left out 1 folder already listed under another path",
       "Left out /photos/link: it leads to a folder that is listed under another path, "
       "and a folder is listed once."},
      {[&] {
         BuildReport r = report(BuildEnd::Finished);
         r.alreadyListed = {"/photos/link", "/photos/mount"};
         return r;
       }(),
       "List contains 12 files\nProcessed 3 folders\n"
       "Left out 2 folders already listed under another path",
       "Left out 2 folders, such as /photos/link: each leads to a folder that is listed "
       "under another path, and a folder is listed once."},
      {[&] {
         BuildReport r = report(BuildEnd::Refused, BuildFailure::FolderUnreadable);
         r.error = std::make_error_code(std::errc::permission_denied);
         return r;
       }(),
       "", "Could not read the folder /photos/2024: permission denied."},
      {report(BuildEnd::Refused, BuildFailure::NotAFolder), "",
       "Could not read the folder /photos/2024: it is not a folder."},
      {[&] {
         BuildReport r = report(BuildEnd::Refused, BuildFailure::PatternRefused);
         r.pattern = "pics/*.jpg";
         r.patternProblem = PatternProblem::HasSeparator;
         return r;
       }(),
       "",
       "The file pattern \"pics/*.jpg\" contains a folder separator. A pattern names "
       "files in each folder, such as *.jpg, never a path."},
  };
  for (const auto& c : cases) {
    if (!c.statistics.isEmpty()) QCOMPARE(BuildWords::Statistics(c.report), c.statistics);
    QCOMPARE(BuildWords::Problems(c.report).join(QLatin1Char('\n')), c.problems);
  }

  // A code with no words of the program's own is named with the system's
  // message, which keeps no full stop of its own before the sentence's.
  const MessageCategory removed("The medium was removed.");
  QCOMPARE(BuildWords::SaveFailed({false, "/media/usb/list.txt", {21, removed}}),
           QStringLiteral("Could not save the list to /media/usb/list.txt: error 21: The medium "
                          "was removed."));
  QCOMPARE(BuildWords::SaveFailed({false, "/media/usb/list.txt", vorandelix::host::Problem::FolderMissing}),
           QStringLiteral("Could not save the list to /media/usb/list.txt: the folder it goes "
                          "into does not exist."));
  QCOMPARE(BuildWords::SaveFailed({false, "/media/usb/list.txt",
                                   std::make_error_code(std::errc::no_space_on_device)}),
           QStringLiteral("Could not save the list to /media/usb/list.txt: the disk is full."));
  QCOMPARE(BuildWords::SaveFailed({true, "/media/usb/list.txt", {}}),
           QStringLiteral("The list is still being built. Save it once the build has ended."));
  QCOMPARE(BuildWords::Progress({BuildPhase::Listing, "/photos/b", 2, 7}),
           QStringLiteral("Adding files from directory 2 of 7\n/photos/b"));
}

QTEST_MAIN(WindowTests)
#include "WindowTests.moc"
