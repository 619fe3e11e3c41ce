// Save List and Save List As, saves that fail, and the question about a
// list not saved when the window closes, during a build too.

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>

#include "WindowTestRunner.h"
#include "WindowTestSupport.h"
#include "windows/frmProgress.h"

using namespace vorandelix::testing;
using vorandelix::windows::frmVorandelix;

namespace {

// Leaves the program `how` a user can: by the menu, by Ctrl+Z with a button
// focused (in the list it would undo), or by the close box.
void Leave(const QString& how, frmVorandelix& w, const Ui& ui) {
  if (how == QLatin1String("menu")) {
    ui.mnuExit->trigger();
  } else if (how == QLatin1String("Ctrl+Z")) {
    Focus(ui.cmdSave);
    Press(&w, Qt::Key_Z, Qt::ControlModifier);
  } else {
    w.close();
  }
}

}  // namespace

class SaveAndCloseTests : public QObject {
  Q_OBJECT

 private slots:
  void exitDuringBuild_data();
  void exitDuringBuild();
  void closeAsksAboutUnsavedList_data();
  void closeAsksAboutUnsavedList();
  void savedListLeavesWithoutAQuestion();
  void separatorNames_data();
  void separatorNames();
  void saveAndSaveAs();
  void failedSaveAndSaveDuringBuild();
  void choosingAnExistingFileAsks_data();
  void choosingAnExistingFileAsks();
  void aNewListHasNoFileUntilSaved();
  void undoAfterANewListBringsBackWhatWasNotSaved();
  void saveAsPlaylist_data();
  void saveAsPlaylist();
  void openListAsksFirst_data();
  void openListAsksFirst();
  void openListRefusesWhatIsNotAList_data();
  void openListRefusesWhatIsNotAList();
};

void SaveAndCloseTests::exitDuringBuild_data() {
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
void SaveAndCloseTests::exitDuringBuild() {
  QFETCH(QString, how);
  QFETCH(QString, answer);
  FakeSetup setup(40, 30);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  bool asked = false;
  AtEveryYield exiter([&] {
    if (!w.HasProgress() || !ProgressParts(w.Progress()).lblProgress->text().startsWith(
                                QStringLiteral("Adding files from directory 3 of"))) {
      return false;
    }
    Leave(how, w, ui);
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
    DeliverPosted();
    QVERIFY(w.isVisible());
    QCOMPARE(Lines(ui.rtxList).size(), 90);
  }
}

void SaveAndCloseTests::closeAsksAboutUnsavedList_data() {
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
void SaveAndCloseTests::closeAsksAboutUnsavedList() {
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
  Leave(how, w, ui);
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
void SaveAndCloseTests::savedListLeavesWithoutAQuestion() {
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

void SaveAndCloseTests::saveAndSaveAs() {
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
  Press(&w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(answerer.shown.size(), std::size_t{2});
  QVERIFY(!QFile::exists(tree.Path("second.txt")));
  answerer.fileToChoose = tree.Path("second.txt");
  ui.mnuSaveAs->trigger();
  QCOMPARE(answerer.shown.size(), std::size_t{3});
  QCOMPARE(saved(tree.Path("second.txt")), Text(ui.rtxList));
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - second.txt"));
}

void SaveAndCloseTests::separatorNames_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("U+2028 line separator") << QStringLiteral(u"a\u2028b.jpg");
  QTest::newRow("U+2029 paragraph separator") << QStringLiteral(u"a\u2029b.jpg");
  QTest::newRow("U+0085 next line") << QStringLiteral(u"a\u0085b.jpg");
  QTest::newRow("U+FDD0 noncharacter") << QStringLiteral(u"a\uFDD0b.jpg");
}

// Only the line feed ends a line: such a name is one line in the list and in
// the saved file, byte for byte. (The list view once saved U+2029 and U+FDD0
// as line breaks, and the players then missed the file.)
void SaveAndCloseTests::separatorNames() {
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

void SaveAndCloseTests::failedSaveAndSaveDuringBuild() {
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

namespace {

QString Saved(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

void SaveAndCloseTests::choosingAnExistingFileAsks_data() {
  QTest::addColumn<bool>("saveAs");
  QTest::addColumn<QString>("answer");
  for (const char* answer : {"Yes", "No"}) {
    QTest::addRow("Save List As, %s", answer) << true << answer;
    QTest::addRow("first Save List, %s", answer) << false << answer;
  }
}

// A file chosen in the dialog that is there already is replaced only once
// the user has said so. (A two-line file became a list of 284 lines at one
// press of Return, without a question.)
void SaveAndCloseTests::choosingAnExistingFileAsks() {
  QFETCH(bool, saveAs);
  QFETCH(QString, answer);
  FixtureTree tree;
  {
    QFile precious(tree.Path("precious.txt"));
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.write("two\nlines\n");
  }
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  Press(&w, Qt::Key_F5);
  ModalAnswerer answerer;
  answerer.fileToChoose = tree.Path("precious.txt");
  answerer.timesToChoose = 1;
  answerer.buttonToPress = answer;
  if (saveAs) {
    ui.mnuSaveAs->trigger();
  } else {
    Focus(ui.cmdSave);
    Press(&w, Qt::Key_S, Qt::ControlModifier);
  }
  QVERIFY(answerer.shown.size() >= 2);
  QCOMPARE(answerer.shown[0].kind, QStringLiteral("file dialog"));
  QCOMPARE(answerer.shown[1].kind, QStringLiteral("message"));
  QVERIFY2(answerer.shown[1].text.contains(QStringLiteral("precious.txt")),
           qPrintable(answerer.shown[1].text));
  if (answer == QLatin1String("Yes")) {
    QCOMPARE(Saved(tree.Path("precious.txt")), Text(ui.rtxList));
    QCOMPARE(Title(w), QStringLiteral("Vorandelix - precious.txt"));
  } else {
    // Back in the dialog, which the user then cancels.
    QCOMPARE(answerer.shown.size(), std::size_t{3});
    QCOMPARE(answerer.shown[2].kind, QStringLiteral("file dialog"));
    QCOMPARE(Saved(tree.Path("precious.txt")), QStringLiteral("two\nlines\n"));
    QCOMPARE(Title(w), QStringLiteral("Vorandelix*"));
  }
}

// A New List is a new list: no file holds it until it is saved, so Save
// List asks for a name instead of writing it over the last list's file.
// Undo brings the old list back with its file; Append keeps the file.
void SaveAndCloseTests::aNewListHasNoFileUntilSaved() {
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  ModalAnswerer answerer;
  answerer.fileToChoose = tree.Path("media.txt");
  answerer.timesToChoose = 1;
  Press(&w, Qt::Key_F5);
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - media.txt"));
  const QString media = Saved(tree.Path("media.txt"));

  ui.chkIncludeParent->setChecked(true);
  Press(&w, Qt::Key_F5);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix*"));
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(answerer.shown.size(), std::size_t{2});
  QCOMPARE(answerer.shown[1].kind, QStringLiteral("file dialog"));
  QCOMPARE(Saved(tree.Path("media.txt")), media);

  Focus(ui.rtxList);
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), media);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - media.txt"));
  Press(&w, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix*"));
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  Press(&w, Qt::Key_F6);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - media.txt*"));
}

// "Not saved" means "not what was last saved", through any mix of edits,
// builds, Undo and Redo. Undo after a New List used to mark an edited list
// as saved, and the window then closed without a question. And no number
// of New Lists puts an edit not saved out of Undo's reach.
void SaveAndCloseTests::undoAfterANewListBringsBackWhatWasNotSaved() {
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  ModalAnswerer answerer;
  answerer.fileToChoose = tree.Path("m.txt");
  answerer.timesToChoose = 1;
  ui.chkIncludeParent->setChecked(true);
  Press(&w, Qt::Key_F5);
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - m.txt"));

  // The second line selected and deleted.
  Focus(ui.rtxList);
  Press(&w, Qt::Key_Home, Qt::ControlModifier);
  Press(&w, Qt::Key_Down);
  Press(&w, Qt::Key_Down, Qt::ShiftModifier);
  Press(&w, Qt::Key_Delete);
  const QString edited = Text(ui.rtxList);
  QVERIFY(edited != Saved(tree.Path("m.txt")));
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - m.txt*"));

  ui.chkIncludeParent->setChecked(false);
  Press(&w, Qt::Key_F5);
  Focus(ui.rtxList);
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), edited);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - m.txt*"));
  Press(&w, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix*"));

  // Two more new lists, and back through all of them.
  Press(&w, Qt::Key_F5);
  Press(&w, Qt::Key_F5);
  Focus(ui.rtxList);
  for (int k = 0; k < 3; ++k) Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), edited);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - m.txt*"));
  // And once more to the saved list itself.
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), Saved(tree.Path("m.txt")));
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - m.txt"));
  Press(&w, Qt::Key_Y, Qt::ControlModifier);

  answerer.buttonToPress = QStringLiteral("Cancel");
  Focus(ui.cmdSave);
  w.close();
  QVERIFY(w.isVisible());
  QCOMPARE(answerer.shown.back().kind, QStringLiteral("message"));
  QVERIFY2(answerer.shown.back().text.contains(QStringLiteral("not been saved")),
           qPrintable(answerer.shown.back().text));
}

namespace {

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The list's lines as a playlist in the folder "a" of the tree writes them
// relative to it.
QByteArray RelativeToA(const QStringList& lines, const QString& root) {
  QByteArray text = "#EXTM3U\n";
  for (const QString& line : lines) {
    const QString inA = root + QStringLiteral("/a/");
    text += (line.startsWith(inA) ? line.mid(inA.size())
                                  : QStringLiteral("../") + line.mid(root.size() + 1))
                .toUtf8() +
            '\n';
  }
  return text;
}

}  // namespace

void SaveAndCloseTests::saveAsPlaylist_data() {
  QTest::addColumn<QString>("typed");  // the name typed into the dialog
  QTest::addColumn<bool>("pickType");  // "M3U8 playlist" chosen as the type
  QTest::addColumn<bool>("relative");  // the box ticked
  QTest::addColumn<QString>("file");   // the file written
  QTest::addColumn<bool>("playlist");  // ... as a playlist
  QTest::newRow("playlist type, full paths") << "a/show" << true << false << "a/show.m3u8" << true;
  QTest::newRow("playlist type, relative") << "a/show" << true << true << "a/show.m3u8" << true;
  QTest::newRow("name .m3u8, relative") << "a/show.m3u8" << false << true << "a/show.m3u8"
                                        << true;
  // The box applies to playlists only.
  QTest::newRow("text file, box ticked") << "a/show" << false << true << "a/show.txt" << false;
}

// Save List As offers the playlist beside the plain list; Save List then
// writes the playlist again the same way.
void SaveAndCloseTests::saveAsPlaylist() {
  QFETCH(QString, typed);
  QFETCH(bool, pickType);
  QFETCH(bool, relative);
  QFETCH(QString, file);
  QFETCH(bool, playlist);
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  Press(&w, Qt::Key_F5);
  ModalAnswerer answerer;
  answerer.fileToChoose = tree.Root() + QLatin1Char('/') + typed;
  answerer.timesToChoose = 1;
  QStringList types;
  answerer.onFileDialog = [&](QFileDialog& dialog) {
    types = dialog.nameFilters();
    // The type picked as a user does: Down in its list, from the first.
    if (pickType) {
      auto* type = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      QVERIFY(type != nullptr);
      QTest::keyClick(type, Qt::Key_Down);
      QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("M3U8 playlist (*.m3u8)"));
    }
    auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("chkRelativePaths"));
    QVERIFY(box != nullptr);
    QVERIFY(box->isVisible());
    box->setChecked(relative);
  };
  ui.mnuSaveAs->trigger();
  QCOMPARE(types, QStringList({"Text files (*.txt)", "M3U8 playlist (*.m3u8)", "All files (*)"}));
  const QString path = tree.Root() + QLatin1Char('/') + file;
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - ") + QFileInfo(path).fileName());
  const QStringList lines = Lines(ui.rtxList);
  QByteArray expected;
  if (!playlist) {
    expected = Text(ui.rtxList).toUtf8();
  } else if (relative) {
    expected = RelativeToA(lines, tree.Root());
  } else {
    expected = "#EXTM3U\n" + Text(ui.rtxList).toUtf8();
  }
  QCOMPARE(Bytes(path), expected);

  // An edit, then Save List: no dialog, the same format.
  Focus(ui.rtxList);
  Press(&w, Qt::Key_Home, Qt::ControlModifier);
  Press(&w, Qt::Key_Down, Qt::ShiftModifier);
  Press(&w, Qt::Key_Delete);
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(answerer.shown.size(), std::size_t{1});
  const QStringList rest = lines.mid(1);
  if (!playlist) {
    expected = Text(ui.rtxList).toUtf8();
  } else if (relative) {
    expected = RelativeToA(rest, tree.Root());
  } else {
    expected = "#EXTM3U\n" + Text(ui.rtxList).toUtf8();
  }
  QCOMPARE(Bytes(path), expected);
}

void SaveAndCloseTests::openListAsksFirst_data() {
  QTest::addColumn<QString>("answer");  // to the question about the list on screen
  QTest::addColumn<bool>("opens");
  QTest::newRow("Discard") << "Discard" << true;
  QTest::newRow("Save") << "Save" << true;
  QTest::newRow("Cancel") << "Cancel" << false;
}

// Open List over a list not saved asks the question closing asks; the
// opened list is the file's, with full paths, saved, and one undo step.
void SaveAndCloseTests::openListAsksFirst() {
  QFETCH(QString, answer);
  QFETCH(bool, opens);
  FixtureTree tree;
  {
    QFile playlist(tree.Path("a/show.m3u8"));
    QVERIFY(playlist.open(QIODevice::WriteOnly));
    playlist.write("#EXTM3U\n#EXTINF:-1,Picture\npic1.jpg\n\n../b/img2.jpg\n");
  }
  const QString opened = tree.Path("a/pic1.jpg") + QLatin1Char('\n') + tree.Path("b/img2.jpg") +
                         QLatin1Char('\n');
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  Press(&w, Qt::Key_F5);
  const QString built = Text(ui.rtxList);
  ModalAnswerer answerer;
  answerer.buttonToPress = answer;
  // The save dialog, for Save, then Open List's.
  answerer.fileToChoose = tree.Path("built.txt");
  answerer.onFileDialog = [&](QFileDialog& dialog) {
    if (dialog.acceptMode() == QFileDialog::AcceptOpen) {
      answerer.fileToChoose = tree.Path("a/show.m3u8");
    }
  };
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_O, Qt::ControlModifier);
  QVERIFY(!answerer.shown.empty());
  QCOMPARE(answerer.shown[0].kind, QStringLiteral("message"));
  QVERIFY2(answerer.shown[0].text.contains(QStringLiteral("not been saved")),
           qPrintable(answerer.shown[0].text));
  QCOMPARE(answerer.shown[0].informative,
           QStringLiteral("Save the list before opening another one?"));
  if (!opens) {
    QCOMPARE(answerer.shown.size(), std::size_t{1});
    QCOMPARE(Text(ui.rtxList), built);
    QCOMPARE(Title(w), QStringLiteral("Vorandelix*"));
    return;
  }
  QCOMPARE(answerer.shown.back().kind, QStringLiteral("file dialog"));
  QCOMPARE(answerer.shown.back().title, QStringLiteral("Open List"));
  if (answer == QLatin1String("Save")) QCOMPARE(Saved(tree.Path("built.txt")), built);
  QCOMPARE(Text(ui.rtxList), opened);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - show.m3u8"));
  QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 2 files"));

  // Saved as it was opened: relative again, without the comment and the
  // empty line.
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(Bytes(tree.Path("a/show.m3u8")), QByteArray("#EXTM3U\npic1.jpg\n../b/img2.jpg\n"));

  // Undo brings back the list before, with its name and its mark.
  Focus(ui.rtxList);
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), built);
  QCOMPARE(Title(w), answer == QLatin1String("Save") ? QStringLiteral("Vorandelix - built.txt*")
                                                     : QStringLiteral("Vorandelix*"));
  Press(&w, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), opened);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - show.m3u8"));
}

void SaveAndCloseTests::openListRefusesWhatIsNotAList_data() {
  QTest::addColumn<QByteArray>("bytes");  // empty: no such file
  QTest::addColumn<QString>("says");
  QTest::newRow("NUL bytes") << QByteArray("/a.jpg\n\0\n", 9)
                             << "it is not a list of files, but holds something other than text";
  QTest::newRow("not UTF-8") << QByteArray("/caf\xE9.jpg\n")
                             << "it is not a list of files, but holds something other than text";
  QTest::newRow("missing") << QByteArray() << "no such file";
}

// A file that is no list, or cannot be read, is refused in words, and the
// list, its file and its mark stay.
void SaveAndCloseTests::openListRefusesWhatIsNotAList() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, says);
  FixtureTree tree;
  if (!bytes.isEmpty()) {
    QFile file(tree.Path("bad.txt"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  Press(&w, Qt::Key_F5);
  ModalAnswerer answerer;
  answerer.fileToChoose = tree.Path("list.txt");
  answerer.timesToChoose = 1;
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_S, Qt::ControlModifier);
  const QString list = Text(ui.rtxList);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - list.txt"));

  // Qt's open dialog refuses a missing file itself: the file goes once the
  // dialog has accepted it, as a file on a share can.
  answerer.fileToChoose = tree.Path("bad.txt");
  answerer.timesToChoose = 1;
  if (bytes.isEmpty()) {
    QFile(tree.Path("bad.txt")).open(QIODevice::WriteOnly);
    answerer.onFileDialog = [&](QFileDialog& dialog) {
      QObject::connect(&dialog, &QDialog::accepted, [&] { QFile::remove(tree.Path("bad.txt")); });
    };
  }
  ui.mnuFile->findChild<QAction*>(QStringLiteral("mnuOpen"))->trigger();
  QCOMPARE(answerer.shown.size(), std::size_t{3});
  QCOMPARE(answerer.shown[2].kind, QStringLiteral("message"));
  QCOMPARE(answerer.shown[2].icon, QMessageBox::Warning);
  QVERIFY2(answerer.shown[2].text.contains(tree.Path("bad.txt")), qPrintable(answerer.shown[2].text));
  QVERIFY2(answerer.shown[2].text.contains(says), qPrintable(answerer.shown[2].text));
  QVERIFY2(answerer.shown[2].text.endsWith(QStringLiteral("The list on screen stays as it was.")),
           qPrintable(answerer.shown[2].text));
  QCOMPARE(Text(ui.rtxList), list);
  QCOMPARE(Title(w), QStringLiteral("Vorandelix - list.txt"));
}

VORANDELIX_WINDOW_TESTS(SaveAndCloseTests)
#include "SaveAndCloseTests.moc"
