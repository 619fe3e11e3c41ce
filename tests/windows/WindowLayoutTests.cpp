// The main window's layout, names and keyboard order: its elements and
// menus as tools for people who do not see the screen find them, the boxes
// of levels, and how the parts grow and keep their places.

#include <QAccessible>
#include <QApplication>
#include <QtTest>

#include "WindowTestSupport.h"
#include "host/Platform.h"

using namespace vorandelix::testing;
using vorandelix::windows::frmVorandelix;

class WindowLayoutTests : public QObject {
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
  void steadyLayout();
  void listAccessibleCountsNothing();
};

void WindowLayoutTests::initialState() {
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

void WindowLayoutTests::elements_data() {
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

void WindowLayoutTests::elements() {
  QFETCH(QString, caption);
  QFETCH(QString, tooltip);
  FakeSetup setup(1, 1);
  auto* widget = setup.window.findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
  QVERIFY2(widget != nullptr, QTest::currentDataTag());
  QCOMPARE(Caption(widget), caption);
  QCOMPARE(widget->toolTip(), tooltip);
}

void WindowLayoutTests::menus_data() {
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QKeySequence>("shortcut");
  const auto row = [](const char* name, const char* caption, QKeySequence key) {
    QTest::newRow(name) << QString::fromUtf8(caption) << key;
  };
  row("mnuProcess", "&Generate New List", QKeySequence(Qt::Key_F5));
  row("mnuAppend", "A&ppend Existing List", QKeySequence(Qt::Key_F6));
  row("mnuOpen", "&Open List...", QKeySequence(Qt::CTRL | Qt::Key_O));
  row("mnuSave", "&Save List", QKeySequence(Qt::CTRL | Qt::Key_S));
  row("mnuSaveAs", "Save List &As...", QKeySequence(Qt::CTRL | Qt::Key_A));
  row("mnuPlay", "&Play List", QKeySequence(Qt::Key_F9));
  row("mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Z));
  row("mnuHelp2", "Help", QKeySequence(Qt::Key_F1));
  row("mnuAbout", "About", QKeySequence(Qt::Key_F2));
}

void WindowLayoutTests::menus() {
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
  QCOMPARE(file, QStringList({"mnuProcess", "mnuAppend", "mnuSep2", "mnuOpen", "mnuSave",
                              "mnuSaveAs", "mnuPlay", "mnuSep1", "mnuExit"}));
  QStringList help;
  for (QAction* item : Ui(setup.window).mnuHelp->actions()) help << item->objectName();
  QCOMPARE(help, QStringList({"mnuHelp2", "mnuAbout"}));
}

void WindowLayoutTests::keyboardOrder() {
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

void WindowLayoutTests::treeAndListGrowWithTheWindow() {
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

void WindowLayoutTests::levelBoxes_data() {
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

void WindowLayoutTests::levelBoxes() {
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

// The settings column keeps its width whatever Results holds, so the
// buttons never move; the tree keeps a usable width at the smallest size.
void WindowLayoutTests::steadyLayout() {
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

// QScintilla's own accessible interface counts the list from its start at
// every caret move, a quarter of a second a key at the end of a list of a
// million lines. While no assistive technology listens, the list has Qt's
// plain interface, with no text to keep up to date.
void WindowLayoutTests::listAccessibleCountsNothing() {
  QVERIFY(!QAccessible::isActive());
  vorandelix::windows::ListView list;
  list.show();
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&list);
  QVERIFY(accessible != nullptr);
  QCOMPARE(accessible->role(), QAccessible::EditableText);
  QVERIFY(accessible->textInterface() == nullptr);
}

QTEST_MAIN(WindowLayoutTests)
#include "WindowLayoutTests.moc"
