// Choosing the folder: the drive list, the folder tree, a folder typed in
// or dropped, and folders that cannot be read or do not answer.

#include <QApplication>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>

#include "WindowTestRunner.h"
#include "WindowTestSupport.h"
#include "windows/FolderTreeModel.h"

using namespace vorandelix::testing;
using vorandelix::windows::FolderTreeModel;
using vorandelix::windows::frmVorandelix;

namespace {

// Drags `mime` onto the middle of `target` and drops it there; false when
// the target would not take it.
bool Drop(QWidget* target, QMimeData& mime) {
  const QPoint at = target->rect().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  return true;
}

}  // namespace

class FolderChoiceTests : public QObject {
  Q_OBJECT

 private slots:
  void unreadableFolderInTheTree();
  void folderThatDoesNotAnswer();
  void treeWaitsForTheBuild();
  void driveChange_data();
  void driveChange();
  void folderTreeShowsFoldersOnly();
  void typedFolder_data();
  void typedFolder();
  void droppedFolder();
};

// A folder clicked in the tree that cannot be read is refused with the
// reason, as a typed one is; it used to be taken without a word.
void FolderChoiceTests::unreadableFolderInTheTree() {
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
  DeliverPosted();
  QCOMPARE(answerer.shown.size(), std::size_t{1});
}

// The tree reads folders on the file system's readers: a folder that does
// not answer holds up nothing in the window. A folder typed in that is slow
// to answer is waited for, showing so, for as long as the user wants: Stop
// gives it up without a word, and one that answers late is opened. (A share
// that answered in 5 s used to be refused as one that gave no answer.)
void FolderChoiceTests::folderThatDoesNotAnswer() {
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
  const auto typeFolder = [&] {
    Focus(ui.txtFolder);
    ui.txtFolder->selectAll();
    QTest::keyClicks(ui.txtFolder, QStringLiteral("/fake/d001"));
  };
  const auto waitingShown = [&] {
    auto* waiting = w.findChild<QProgressDialog*>(QStringLiteral("dlgFolderCheck"));
    return waiting != nullptr && waiting->isVisible() &&
                   waiting->labelText().contains(QStringLiteral("/fake/d001"))
               ? waiting
               : nullptr;
  };

  // Stopped by the user.
  typeFolder();
  // Keys pressed while the folder is waited for are handled at once.
  bool typedWhileWaiting = false;
  bool stopped = false;
  QTimer::singleShot(300, &w, [&] {
    Focus(ui.rtxList);
    QTest::keyClicks(ui.rtxList, QStringLiteral("typed while waiting"));
    typedWhileWaiting = answerer.shown.empty() &&
                        Text(ui.rtxList).contains(QStringLiteral("typed while waiting"));
  });
  QTimer::singleShot(1000, &w, [&] {
    if (QProgressDialog* waiting = waitingShown()) {
      auto* stop = waiting->findChild<QPushButton*>();
      if (stop == nullptr || stop->text() != QStringLiteral("Stop")) return;
      QTest::mouseClick(stop, Qt::LeftButton);
      stopped = true;
    }
  });
  QTest::keyClick(ui.txtFolder, Qt::Key_Return);
  QVERIFY(typedWhileWaiting);
  QVERIFY(stopped);
  DeliverPosted();
  QVERIFY(answerer.shown.empty());
  QCOMPARE(w.OpenFolder(), QStringLiteral("/fake"));
  // What was typed stays, to try again.
  QCOMPARE(ui.txtFolder->text(), QStringLiteral("/fake/d001"));

  // Answered late: opened.
  typeFolder();
  bool shownWhileWaiting = false;
  QTimer::singleShot(1000, &w, [&] {
    shownWhileWaiting = waitingShown() != nullptr;
    setup.tree.Release();
  });
  QTest::keyClick(ui.txtFolder, Qt::Key_Return);
  QVERIFY(shownWhileWaiting);
  QCOMPARE(w.OpenFolder(), QStringLiteral("/fake/d001"));
  QVERIFY(answerer.shown.empty());
  QVERIFY(waitingShown() == nullptr);
  QTRY_VERIFY(!model->Reading(first));
  QCOMPARE(model->rowCount(first), 0);
}

// A build has the machine to itself: a folder opened in the tree during a
// build is read once the build has ended.
void FolderChoiceTests::treeWaitsForTheBuild() {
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

void FolderChoiceTests::driveChange_data() {
  QTest::addColumn<QString>("picked");
  QTest::addColumn<QString>("folder");
  // A volume that has gone puts both lists back on the current folder.
  QTest::newRow("gone") << "/gone-volume" << "/fake";
  // A readable volume opens at its root.
  QTest::newRow("readable") << "/fake/d003" << "/fake/d003";
}

void FolderChoiceTests::driveChange() {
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

void FolderChoiceTests::folderTreeShowsFoldersOnly() {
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

void FolderChoiceTests::typedFolder_data() {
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
  // Spaces are part of a name: the field used to trim them, refusing the
  // folder "sp " and opening "b" for "b ".
  QTest::newRow("a name ending in a space") << "sp " << "Enter" << true << "";
  QTest::newRow("a space after a name") << "b " << "Enter" << false << "no such file or folder";
}

void FolderChoiceTests::typedFolder() {
  QFETCH(QString, typed);
  QFETCH(QString, then);
  QFETCH(bool, opens);
  QFETCH(QString, problem);
  FixtureTree tree;
  QVERIFY(QDir(tree.Root()).mkdir(QStringLiteral("sp ")));
  QVERIFY(QFile(tree.Path("sp /x.jpg")).open(QIODevice::WriteOnly));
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

void FolderChoiceTests::droppedFolder() {
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  for (QWidget* target : {static_cast<QWidget*>(&w), ui.rtxList->viewport()}) {
    const QString folder = target == &w ? tree.Path("a") : tree.Path("b");
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(folder)});
    QVERIFY(Drop(target, mime));
    QCOMPARE(w.OpenFolder(), folder);
    QTRY_COMPARE(ui.Dir1->currentIndex().data(FolderTreeModel::PathRole).toString(), folder);
    QVERIFY(ui.Dir1->viewport()->rect().intersects(ui.Dir1->visualRect(ui.Dir1->currentIndex())));
  }
  QVERIFY(Text(ui.rtxList).isEmpty());

  // Dropped text still goes into the list as text.
  QMimeData mime;
  mime.setText(QStringLiteral("dropped text"));
  QVERIFY(Drop(ui.rtxList->viewport(), mime));
  QCOMPARE(Text(ui.rtxList), QStringLiteral("dropped text"));
  QCOMPARE(w.OpenFolder(), tree.Path("b"));

  // A folder dropped that cannot be opened is refused with the reason, as a
  // typed one is; it used to be taken without a word.
  ModalAnswerer answerer;
  QMimeData gone;
  gone.setUrls({QUrl::fromLocalFile(tree.Path("gone"))});
  QVERIFY(Drop(ui.rtxList->viewport(), gone));
  QTRY_COMPARE(answerer.shown.size(), std::size_t{1});
  QVERIFY2(answerer.shown[0].text.contains(QStringLiteral("cannot be opened: no such file")),
           qPrintable(answerer.shown[0].text));
  QCOMPARE(w.OpenFolder(), tree.Path("b"));
}

VORANDELIX_WINDOW_TESTS(FolderChoiceTests)
#include "FolderChoiceTests.moc"
