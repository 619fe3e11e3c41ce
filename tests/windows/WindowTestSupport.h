#pragma once

// What the window tests share: the main window on a made-up slow tree or a
// small real one, its elements found by name, an answerer for the modal
// windows it opens, and keys pressed the way a user presses them.

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStringList>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "FakeHost.h"
#include "host/linux/IcuCollator.h"
#include "host/linux/MountedVolumes.h"
#include "host/linux/PosixFileSystem.h"
#include "support/TreeBuilder.h"
#include "windows/ListView.h"
#include "windows/frmVorandelix.h"

namespace vorandelix::testing {

// Runs `step` at every pass of the event loop, which during a build means
// at every event yield of the engine, until it returns true.
class AtEveryYield {
 public:
  explicit AtEveryYield(std::function<bool()> step);

 private:
  std::function<bool()> step_;
  QTimer timer_;
};

// What a modal window showed before it was answered.
struct Shown {
  QString kind;  // "message" or "file dialog"
  QString title;
  QString text;
  QString informative;  // a message box's informative text
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
};

// Answers every modal window that opens (a message box with its default
// answer, a file dialog with Cancel) and remembers what it showed.
class ModalAnswerer {
 public:
  ModalAnswerer();
  std::vector<Shown> shown;
  // When set, a file dialog is answered with this file instead of Cancel,
  // as many times as `timesToChoose` says (then Cancel); -1: every time.
  QString fileToChoose;
  int timesToChoose = -1;
  // When set, a message box is answered with this button (its text).
  QString buttonToPress;
  // When set, a message box is answered with this key instead.
  Qt::Key keyToPress = Qt::Key_unknown;
  // When set, called with a file dialog before it is answered with
  // `fileToChoose` (to pick a type of file, or tick a box in it).
  std::function<void(QFileDialog&)> onFileDialog;

 private:
  void Answer();
  QTimer timer_;
  // A file dialog whose answer is on its way: accepting it may open a
  // question of its own (a file that is there already), which the timer
  // can answer only once it has returned.
  QPointer<QDialog> accepting_;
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
        rtxList(Find<windows::ListView>(w, "rtxList")),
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
  windows::ListView* rtxList;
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
  FakeSetup(int folders, int files, std::vector<host::Volume> volumeList = {{"/", "ext4"}},
            host::Volume holding = {"/", "ext4"});
  FakeTree tree;
  host::IcuCollator collator{"en"};
  FakeVolumes volumes;
  windows::frmVorandelix window;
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
                                                   ".hidden/secret.jpg", "ünï/x.jpg"});
  QString Root() const { return QString::fromStdString(tree_.Root()); }
  QString Path(const char* relative) const {
    return QString::fromStdString(tree_.Path(relative));
  }

 private:
  TreeBuilder tree_;
};

struct RealSetup {
  explicit RealSetup(const FixtureTree& tree);
  ~RealSetup();
  QString previous;
  host::PosixFileSystem files;
  host::IcuCollator collator{"en"};
  host::MountedVolumes volumes;
  std::unique_ptr<windows::frmVorandelix> window;
};

// The list's text, as it would be saved.
QString Text(const windows::ListView* list);

QStringList Lines(const windows::ListView* list);

// The progress window's parts, found by name as the main window's are.
struct ProgressParts {
  explicit ProgressParts(QWidget& progress)
      : lblProgress(Ui::Find<QLabel>(progress, "lblProgress")),
        prgProgress(Ui::Find<QProgressBar>(progress, "prgProgress")),
        cmdStop(Ui::Find<QPushButton>(progress, "cmdStop")) {}
  QLabel* lblProgress;
  QProgressBar* prgProgress;
  QPushButton* cmdStop;
};

// Delivers what the windows have posted to themselves (a layout, a queued
// call, a dialog opened later), so that a step's consequences have all come
// by: a test then shows that something did not happen without waiting out
// a time for it. Work on the file system's readers is waited for by what
// tracks it.
void DeliverPosted();

// Compares line lists and, when they differ, says where.
bool SameLines(const QStringList& actual, const QStringList& expected);

// Names the row of a table of cases that a QCOMPARE or QVERIFY failed in,
// as GoogleTest's SCOPED_TRACE does: a failed check returns from the test,
// and on the way out the row says its name.
class CaseName {
 public:
  explicit CaseName(QString name) : name_(std::move(name)) {}
  CaseName(const CaseName&) = delete;
  CaseName& operator=(const CaseName&) = delete;
  ~CaseName();

 private:
  QString name_;
};

// Every line a build of the whole made-up tree lists, in order.
QStringList AllFakeLines(int folders, int files);

// The caption of a button, a frame or a label.
QString Caption(QWidget* widget);

// The title as the window system shows it: "*" marks a list not saved.
QString Title(const QWidget& window);

// Gives `widget` the keyboard focus in its active window.
void Focus(QWidget* widget);

// Presses a key the way a user does: to whatever has the keyboard focus.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

}  // namespace vorandelix::testing
