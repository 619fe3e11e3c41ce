// New List and Append List by keys, buttons and menus, the file pattern,
// and the results and problems a build leaves under the list.

#include <QTest>

#include "WindowTestRunner.h"
#include "WindowTestSupport.h"
#include "windows/frmProgress.h"

using namespace vorandelix::testing;
using vorandelix::windows::frmVorandelix;

class ListBuildTests : public QObject {
  Q_OBJECT

 private slots:
  void newAndAppend_data();
  void newAndAppend();
  void typedPattern();
  void refusedPattern_data();
  void refusedPattern();
  void presets_data();
  void presets();
  void leaveOutFolders();
  void appendAfterDeletedLineEnd();
  void resultsFollowUndoAndRedo();
  void refusedBuildSaysNoListWasMade();
  void problemsShownBelowStatistics();
};

void ListBuildTests::newAndAppend_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("F5 and F6") << "keys";
  QTest::newRow("buttons") << "buttons";
  QTest::newRow("menu") << "menu";
}

void ListBuildTests::newAndAppend() {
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

void ListBuildTests::typedPattern() {
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  QLineEdit* field = ui.cmbFileType->lineEdit();

  // Enter commits a pattern of two patterns, and the build uses it.
  Focus(field);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("*.txt;*.JPG"));
  Press(&w, Qt::Key_Return);
  QCOMPARE(ui.cmbFileType->count(), 40);
  QCOMPARE(ui.cmbFileType->currentIndex(), 39);
  QCOMPARE(ui.cmbFileType->itemText(39), QStringLiteral("*.txt;*.JPG"));
  Press(&w, Qt::Key_F5);
  QVERIFY(SameLines(Lines(ui.rtxList),
                    {tree.Path("a/note.txt"), tree.Path("a/pic1.jpg"), tree.Path("a/Pic2.JPG"),
                     tree.Path("b/img2.jpg"), tree.Path("b/img10.jpg"), tree.Path("ünï/x.jpg")}));

  // Leaving the field commits too; an existing entry is selected, not added.
  Focus(field);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("*.gif"));
  Focus(ui.rtxList);
  QCOMPARE(ui.cmbFileType->count(), 40);
  QCOMPARE(ui.cmbFileType->currentText(), QStringLiteral("*.gif"));
  QCOMPARE(ui.cmbFileType->currentIndex(), 4);

  // A pattern typed and not yet committed is committed by F5 itself, so
  // the pattern shown is the one used.
  Focus(field);
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("*.TXT"));
  ui.cmdProcess->click();
  QCOMPARE(ui.cmbFileType->currentText(), QStringLiteral("*.TXT"));
  QVERIFY(SameLines(Lines(ui.rtxList), {tree.Path("a/note.txt")}));
}

void ListBuildTests::refusedPattern_data() {
  QTest::addColumn<QString>("typed");
  QTest::newRow("empty") << "";
  QTest::newRow("spaces only") << "   ";
  QTest::newRow("a path") << "photos/*.jpg";
  QTest::newRow("a Windows path") << "..\\*.jpg";
  QTest::newRow("one of several is a path") << "*.png;/tmp/*.jpg";
  QTest::newRow("a folder and a name") << "a/b*.jpg";
  QTest::newRow("separators only") << ";;;";
}

void ListBuildTests::refusedPattern() {
  QFETCH(QString, typed);
  FakeSetup setup(2, 3);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  QLineEdit* field = ui.cmbFileType->lineEdit();
  Focus(field);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Delete);
  QTest::keyClicks(field, typed);

  // Enter goes where the keyboard is, the box around the field; a pattern
  // refused used to be refused without a word until a build.
  ModalAnswerer answerer;
  Press(&w, Qt::Key_Return);
  QCOMPARE(answerer.shown.size(), std::size_t{1});
  QCOMPARE(answerer.shown[0].icon, QMessageBox::Warning);
  QVERIFY2(answerer.shown[0].text.contains(QStringLiteral("The file pattern")) &&
               answerer.shown[0].text.endsWith(QStringLiteral("The file type stays *.jpg.")),
           qPrintable(answerer.shown[0].text));
  QCOMPARE(ui.cmbFileType->count(), 39);
  QCOMPARE(ui.cmbFileType->currentIndex(), 3);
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

void ListBuildTests::presets_data() {
  QTest::addColumn<QString>("preset");
  QTest::addColumn<QStringList>("names");
  QTest::newRow("Pictures") << "Pictures" << QStringList{"a.jpeg", "b.JPG", "c.png", "d.heic"};
  QTest::newRow("Videos") << "Videos" << QStringList{"e.mp4", "f.MOV"};
  QTest::newRow("Pictures and videos")
      << "Pictures and videos"
      << QStringList{"a.jpeg", "b.JPG", "c.png", "d.heic", "e.mp4", "f.MOV"};
}

// The named presets list today's kinds: *.jpg alone missed .jpeg photos, and
// the single patterns had no .heic, .webp, .mp4. Chosen by typing the name.
void ListBuildTests::presets() {
  QFETCH(QString, preset);
  QFETCH(QStringList, names);
  FixtureTree tree({"day/a.jpeg", "day/b.JPG", "day/c.png", "day/d.heic", "day/e.mp4",
                    "day/f.MOV", "day/notes.txt"});
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  QLineEdit* field = ui.cmbFileType->lineEdit();
  Focus(field);
  field->selectAll();
  QTest::keyClicks(field, preset);
  Press(&w, Qt::Key_Return);
  QCOMPARE(ui.cmbFileType->currentText(), preset);
  Press(&w, Qt::Key_F5);
  QStringList expected;
  for (const QString& name : names) expected << tree.Path(qPrintable("day/" + name));
  QVERIFY(SameLines(Lines(ui.rtxList), expected));
}

// The box under the levels names the folders to leave out: a NAS's
// thumbnails are left out from the start, and an empty box leaves nothing
// out. A path in it is refused before any folder is read.
void ListBuildTests::leaveOutFolders() {
  FixtureTree tree({"2024/a.jpg", "@eaDir/a.jpg/SYNOFILE_THUMB_XL.jpg", "#recycle/old.jpg"});
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtLeaveOut"));
  QVERIFY(box != nullptr);
  QVERIFY(box->text().startsWith(QStringLiteral("@eaDir;#recycle")));
  ui.chkIncludeSubdirectories->setChecked(true);
  Press(&w, Qt::Key_F5);
  QVERIFY(SameLines(Lines(ui.rtxList), {tree.Path("2024/a.jpg")}));
  QVERIFY2(ui.lblStats->text().endsWith(QStringLiteral("Left out 2 folders by their names")),
           qPrintable(ui.lblStats->text()));

  Focus(box);
  box->selectAll();
  Press(&w, Qt::Key_Delete);
  Press(&w, Qt::Key_F5);
  QVERIFY(SameLines(Lines(ui.rtxList),
                    {tree.Path("@eaDir/a.jpg/SYNOFILE_THUMB_XL.jpg"), tree.Path("#recycle/old.jpg"),
                     tree.Path("2024/a.jpg")}));

  Focus(box);
  QTest::keyClicks(box, QStringLiteral("2024/@eaDir"));
  Press(&w, Qt::Key_F5);
  QVERIFY2(ui.txtProblems->toPlainText().startsWith(QStringLiteral(
               "No list was made: the folders to leave out, \"2024/@eaDir\", name a path.")),
           qPrintable(ui.txtProblems->toPlainText()));
  QCOMPARE(Lines(ui.rtxList).size(), 3);
}

// Append after the user deleted the list's last line end puts the line end
// back first: the first new path used to continue the last old one.
void ListBuildTests::appendAfterDeletedLineEnd() {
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
void ListBuildTests::resultsFollowUndoAndRedo() {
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
    const char* name;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    int lines;
    QString statistics;
    bool problems;
  } steps[] = {
      {"Ctrl+Z takes the Append back", Qt::ControlModifier, Qt::Key_Z, 6, six, false},
      {"Ctrl+Z takes the New List back", Qt::ControlModifier, Qt::Key_Z, 0, QString(), false},
      {"Ctrl+Y brings the New List back", Qt::ControlModifier, Qt::Key_Y, 6, six, false},
      {"Ctrl+Shift+Z brings the Append back", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z,
       10, ten, true},
  };
  for (const auto& step : steps) {
    const CaseName row(QString::fromUtf8(step.name));
    Press(&w, step.key, step.modifiers);
    QCOMPARE(Lines(ui.rtxList).size(), step.lines);
    QCOMPARE(ui.lblStats->text(), step.statistics);
    QCOMPARE(ui.txtProblems->isVisible(), step.problems);
  }
}

// A build that makes no list says so, in words that cannot be taken for a
// result, and leaves the figures of the list that stays.
void ListBuildTests::refusedBuildSaysNoListWasMade() {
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

void ListBuildTests::problemsShownBelowStatistics() {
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

VORANDELIX_WINDOW_TESTS(ListBuildTests)
#include "ListBuildTests.moc"
