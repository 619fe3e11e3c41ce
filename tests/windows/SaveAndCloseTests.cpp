// Save List and Save List As, saves that fail, and the question about a
// list not saved when the window closes, during a build too.

#include <QApplication>
#include <QFile>
#include <QtTest>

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
    if (!w.HasProgress() || !w.Progress().lblProgress->text().startsWith(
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
    QTest::qWait(20);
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
  Press(&w, Qt::Key_A, Qt::ControlModifier);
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

QTEST_MAIN(SaveAndCloseTests)
#include "SaveAndCloseTests.moc"
