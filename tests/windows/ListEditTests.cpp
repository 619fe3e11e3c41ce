// Editing the list: its keys and menu, and a build as one step of Undo.

#include <QApplication>
#include <QTest>

#include "WindowTestRunner.h"
#include "WindowTestSupport.h"
#include "windows/frmProgress.h"

using namespace vorandelix::testing;
using vorandelix::windows::frmVorandelix;

class ListEditTests : public QObject {
  Q_OBJECT

 private slots:
  void ctrlKeysInsideAndOutsideTheList();
  void menusShowWhatCtrlZDoes_data();
  void menusShowWhatCtrlZDoes();
  void editMenu();
  void fileCount();
  void buildIsOneUndoStep();
  void typingDuringBuildIsItsOwnStep();
  void buildStepByTheListMenuAndAfterAnEdit();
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

  // Save List As is Ctrl+Shift+S, in the list and out of it; Ctrl+A
  // outside the list is nothing.
  Press(&w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTRY_COMPARE(answerer.shown.size(), std::size_t{1});
  QCOMPARE(answerer.shown[0].kind, QStringLiteral("file dialog"));
  Focus(ui.cmdAddFiles);
  Press(&w, Qt::Key_A, Qt::ControlModifier);
  DeliverPosted();
  QCOMPARE(answerer.shown.size(), std::size_t{1});
  Press(&w, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  QTRY_COMPARE(answerer.shown.size(), std::size_t{2});
  QCOMPARE(Title(w), QStringLiteral("Vorandelix"));

  // Elsewhere Ctrl+Z is Exit.
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QVERIFY(!w.isVisible());
}

// Wherever the focus is, the menus show Ctrl+Z beside what it does there:
// Undo in the list, Exit where no text field takes it for its own undo, and
// neither in a text field. Then Ctrl+Z does just that.
void ListEditTests::menusShowWhatCtrlZDoes_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<QString>("does");
  QTest::newRow("list") << "rtxList" << "Undo";
  QTest::newRow("button") << "cmdSave" << "Exit";
  QTest::newRow("folder tree") << "Dir1" << "Exit";
  QTest::newRow("level box") << "chkInclude2Level" << "Exit";
  QTest::newRow("path field") << "txtFolder" << "";
  QTest::newRow("pattern") << "cmbFileType" << "";
}

void ListEditTests::menusShowWhatCtrlZDoes() {
  QFETCH(QString, focus);
  QFETCH(QString, does);
  FakeSetup setup(1, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  auto* undo = Ui::Find<QAction>(w, "mnuUndo");
  auto* redo = Ui::Find<QAction>(w, "mnuRedo");
  const QKeySequence ctrlZ(Qt::CTRL | Qt::Key_Z);
  // Something to undo in the list, and the focus passing through it.
  Focus(ui.rtxList);
  QTest::keyClicks(ui.rtxList, QStringLiteral("typed"));
  ui.rtxList->MarkSaved();
  Focus(Ui::Find<QWidget>(w, focus.toLatin1().constData()));

  QCOMPARE(undo->shortcut(), does == QLatin1String("Undo") ? ctrlZ : QKeySequence());
  QCOMPARE(redo->shortcuts(), does == QLatin1String("Undo")
                                  ? QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                         QKeySequence(Qt::CTRL | Qt::SHIFT |
                                                                      Qt::Key_Z)})
                                  : QList<QKeySequence>());
  QCOMPARE(ui.mnuExit->shortcut(), does == QLatin1String("Exit") ? ctrlZ : QKeySequence());

  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(w.isVisible(), does != QLatin1String("Exit"));
  QCOMPARE(Text(ui.rtxList).isEmpty(), does == QLatin1String("Undo"));
}

// The Edit menu: Undo and Redo act on the list wherever the focus is, and
// Results follow them as they follow the keys; the find entries open the
// find bar and find.
void ListEditTests::editMenu() {
  FakeSetup setup(3, 2);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  auto* edit = Ui::Find<QMenu>(w, "mnuEdit");
  auto* undo = Ui::Find<QAction>(w, "mnuUndo");
  auto* redo = Ui::Find<QAction>(w, "mnuRedo");
  // Alt+E opens it; with nothing done, there is nothing to undo.
  Focus(ui.cmdProcess);
  Press(&w, Qt::Key_E, Qt::AltModifier);
  QTRY_COMPARE(QApplication::activePopupWidget(), edit);
  QVERIFY(!undo->isEnabled());
  QVERIFY(!redo->isEnabled());
  QTest::keyClick(edit, Qt::Key_Escape);
  QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);

  Press(&w, Qt::Key_F5);
  const QString six = ui.lblStats->text();
  Press(&w, Qt::Key_F6);
  const QString twelve = ui.lblStats->text();
  QVERIFY(twelve.startsWith(QStringLiteral("List contains 12 files\n")));
  // Undo by its access key, from the Edit menu opened on a button.
  Focus(ui.cmdSave);
  Press(&w, Qt::Key_E, Qt::AltModifier);
  QTRY_COMPARE(QApplication::activePopupWidget(), edit);
  QVERIFY(undo->isEnabled());
  QVERIFY(!redo->isEnabled());
  QTest::keyClick(edit, Qt::Key_U);
  QTRY_COMPARE(Lines(ui.rtxList).size(), 6);
  QCOMPARE(ui.lblStats->text(), six);
  QVERIFY(w.isVisible());
  Press(&w, Qt::Key_E, Qt::AltModifier);
  QTRY_COMPARE(QApplication::activePopupWidget(), edit);
  QVERIFY(redo->isEnabled());
  QTest::keyClick(edit, Qt::Key_R);
  QTRY_COMPARE(Lines(ui.rtxList).size(), 12);
  QCOMPARE(ui.lblStats->text(), twelve);

  // Find: the bar opens with the focus in its field; F3 from the menu finds.
  Ui::Find<QAction>(w, "mnuFind")->trigger();
  auto* field = Ui::Find<QLineEdit>(w, "txtFind");
  QVERIFY(field->isVisible());
  QCOMPARE(QApplication::focusWidget(), field);
  QTest::keyClicks(field, QStringLiteral("f0002"));
  Ui::Find<QAction>(w, "mnuFindNext")->trigger();
  QVERIFY(ui.rtxList->selectedText().contains(QStringLiteral("f0002"), Qt::CaseInsensitive));
  int line = 0, index = 0;
  ui.rtxList->getCursorPosition(&line, &index);
  Ui::Find<QAction>(w, "mnuFindPrevious")->trigger();
  int back = 0;
  ui.rtxList->getCursorPosition(&back, &index);
  QVERIFY(back != line);
}

// "List contains N files" counts the lines of the list on screen through
// every edit; the build's other figures stay.
void ListEditTests::fileCount() {
  struct Step {
    QKeyCombination key;
    const char* typed;
  };
  const auto key = [](QKeyCombination k) { return Step{k, nullptr}; };
  const auto type = [](const char* text) { return Step{Qt::Key_unknown, text}; };
  const QKeyCombination ctrlEnd = Qt::CTRL | Qt::Key_End;
  const QKeyCombination ctrlHome = Qt::CTRL | Qt::Key_Home;
  const QKeyCombination shiftDown = Qt::SHIFT | Qt::Key_Down;
  const struct {
    const char* name;
    std::vector<Step> steps;
    int files;
    int folders;
  } cases[] = {
      {"as built", {}, 6, 3},
      {"a line deleted", {key(ctrlHome), key(shiftDown), key(Qt::Key_Delete)}, 5, 3},
      {"the last line end deleted", {key(ctrlEnd), key(Qt::Key_Backspace)}, 6, 3},
      {"a line typed at the end", {key(ctrlEnd), type("/fake/added.jpg")}, 7, 3},
      {"a line broken in two", {key(ctrlHome), key(Qt::Key_End), key(Qt::Key_Left),
                                key(Qt::Key_Return)}, 7, 3},
      {"all deleted", {key(Qt::CTRL | Qt::Key_A), key(Qt::Key_Delete)}, 0, 3},
      {"deleted, then undone", {key(ctrlHome), key(shiftDown), key(Qt::Key_Delete),
                                key(Qt::CTRL | Qt::Key_Z)}, 6, 3},
      // The case met: lines deleted, then a list appended.
      {"two deleted, then appended", {key(ctrlHome), key(shiftDown), key(shiftDown),
                                      key(Qt::Key_Delete), key(Qt::Key_F6)}, 10, 3},
      {"appended, then undone by the menu", {key(Qt::Key_F6), key(Qt::Key_unknown)}, 6, 3},
  };
  for (const auto& c : cases) {
    const CaseName row(QString::fromUtf8(c.name));
    FakeSetup setup(3, 2);
    frmVorandelix& w = setup.window;
    const Ui ui(w);
    Press(&w, Qt::Key_F5);
    Focus(ui.rtxList);
    for (const Step& step : c.steps) {
      if (step.typed != nullptr) {
        QTest::keyClicks(ui.rtxList, QString::fromUtf8(step.typed));
      } else if (step.key.key() == Qt::Key_unknown) {
        Ui::Find<QAction>(w, "mnuUndo")->trigger();
      } else {
        Press(&w, step.key.key(), step.key.keyboardModifiers());
      }
      Focus(ui.rtxList);
    }
    const QString expected = QStringLiteral("List contains %1 files\nProcessed %2 folders")
                                 .arg(c.files)
                                 .arg(c.folders);
    QCOMPARE(ui.lblStats->text(), expected);
    QCOMPARE(ui.rtxList->FileCount(), c.files);
  }

  // Before any build, the list as typed or pasted is counted too; an empty
  // list with no build shows nothing.
  FakeSetup setup(1, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  Focus(ui.rtxList);
  QTest::keyClicks(ui.rtxList, QStringLiteral("/a.jpg"));
  QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 1 files"));
  Press(&w, Qt::Key_A, Qt::ControlModifier);
  Press(&w, Qt::Key_Delete);
  QCOMPARE(ui.lblStats->text(), QString());

  // The count itself, on the list's text.
  vorandelix::windows::ListView list;
  const struct {
    const char* text;
    qint64 files;
  } texts[] = {{"", 0}, {"a", 1}, {"a\n", 1}, {"a\nb", 2}, {"a\nb\n", 2}};
  for (const auto& t : texts) {
    list.ReplaceAll(t.text);
    QVERIFY2(list.FileCount() == t.files, t.text);
  }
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
    if (!w.HasProgress() || !ProgressParts(w.Progress()).lblProgress->text().startsWith(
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

// Right-clicks `list` and picks `item` from its menu; returns the entries
// it showed.
QStringList PickFromMenu(vorandelix::windows::ListView* list, const QString& item) {
  QWidget* area = list->viewport();
  const QPoint at(20, 10);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, area->mapToGlobal(at));
  QApplication::sendEvent(area, &click);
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
}

// A build's step is undone and redone by the list's own menu as by its
// keys; once the user edits the list after undoing a build, Redo has
// nothing left to bring back.
void ListEditTests::buildStepByTheListMenuAndAfterAnEdit() {
  FakeSetup setup(3, 2);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  Focus(ui.rtxList);
  QTest::keyClicks(ui.rtxList, QStringLiteral("kept"));
  Press(&w, Qt::Key_F6);
  const QStringList appended = QStringList{QStringLiteral("kept")} + AllFakeLines(3, 2);
  QVERIFY(SameLines(Lines(ui.rtxList), appended));

  PickFromMenu(ui.rtxList, QStringLiteral("&Undo"));
  QCOMPARE(Text(ui.rtxList), QStringLiteral("kept"));
  PickFromMenu(ui.rtxList, QStringLiteral("&Redo"));
  QVERIFY(SameLines(Lines(ui.rtxList), appended));

  Focus(ui.rtxList);
  Press(&w, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), QStringLiteral("kept"));
  Press(&w, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClicks(ui.rtxList, QStringLiteral("!"));
  Press(&w, Qt::Key_Y, Qt::ControlModifier);
  QCOMPARE(Text(ui.rtxList), QStringLiteral("kept!"));
  QVERIFY(!ui.rtxList->isRedoAvailable());
}

void ListEditTests::listMenu() {
  FakeSetup setup(1, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  Focus(ui.rtxList);
  QTest::keyClicks(ui.rtxList, QStringLiteral("a line"));
  const auto pick = [&](const QString& item) { return PickFromMenu(ui.rtxList, item); };
  QCOMPARE(pick(QStringLiteral("Select All")),
           QStringList({"&Undo", "&Redo", "Cu&t", "&Copy", "&Paste", "Delete", "Select All"}));
  QCOMPARE(ui.rtxList->selectedText(), QStringLiteral("a line"));
  pick(QStringLiteral("Delete"));
  QVERIFY(ui.rtxList->IsEmpty());
  pick(QStringLiteral("&Undo"));
  QCOMPARE(Text(ui.rtxList), QStringLiteral("a line"));
}

VORANDELIX_WINDOW_TESTS(ListEditTests)
#include "ListEditTests.moc"
