// Editing the list: its keys and menu, and a build as one step of Undo.

#include <QApplication>
#include <QtTest>

#include "WindowTestSupport.h"
#include "windows/frmProgress.h"

using namespace vorandelix::testing;
using vorandelix::windows::frmVorandelix;

class ListEditTests : public QObject {
  Q_OBJECT

 private slots:
  void ctrlKeysInsideAndOutsideTheList();
  void buildIsOneUndoStep();
  void typingDuringBuildIsItsOwnStep();
  void listMenu();
};

void ListEditTests::ctrlKeysInsideAndOutsideTheList() {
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

void ListEditTests::buildIsOneUndoStep() {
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
void ListEditTests::typingDuringBuildIsItsOwnStep() {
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

void ListEditTests::listMenu() {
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

QTEST_MAIN(ListEditTests)
#include "ListEditTests.moc"
