// The main window's layout, names and keyboard order: its elements and
// menus as tools for people who do not see the screen find them, the boxes
// of levels, and how the parts grow and keep their places.

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTest>

#include <cmath>

#include "WindowTestRunner.h"
#include "WindowTestSupport.h"
#include "host/Platform.h"
#include "windows/MainForm.h"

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
  void accessKeys();
  void firstWindowSize_data();
  void firstWindowSize();
  void listGrowsWithTheWindow();
  void caretLine();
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

  // Named presets of today's kinds first; *.jpg, chosen at the start,
  // leads the single patterns.
  const QStringList patterns = {
      "Pictures", "Videos", "Pictures and videos",
      "*.jpg", "*.gif", "*.bmp", "*.tif", "*.avi", "*.mpg", "*.mpeg", "*.png",
      "*.lwf", "*.pcx", "*.tga", "*.pcd", "*.ras", "*.rle", "*.dib", "*.ico",
      "*.cur", "*.ani", "*.wav", "*.mid", "*.rmi", "*.aif", "*.wmf", "*.emf",
      "*.ppm", "*.pgm", "*.iff", "*.lbm", "*.psd", "*.cpt", "*.clp", "*.eps",
      "*.cam", "*.mov", "*.g3",  "*.*"};
  QStringList items;
  for (int i = 0; i < ui.cmbFileType->count(); ++i) items << ui.cmbFileType->itemText(i);
  QVERIFY(SameLines(items, patterns));
  QCOMPARE(ui.cmbFileType->currentIndex(), 3);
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
  row("chkIncludeParent", "&Parent Folder", "Include files from the parent folder");
  row("chkInclude1Level", "&1 level deep", "Include all sub-folders one level deep");
  row("chkInclude2Level", "&2 levels deep", "Include all sub-folders two levels deep");
  row("chkInclude3Level", "&3 levels deep", "Include all sub-folders three levels deep");
  row("chkIncludeSubdirectories", "A&ll Sub-Folders", "Include all sub-folders at all levels deep");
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
  row("mnuAppend", "Append &Existing List", QKeySequence(Qt::Key_F6));
  row("mnuOpen", "&Open List...", QKeySequence(Qt::CTRL | Qt::Key_O));
  row("mnuSave", "&Save List", QKeySequence(Qt::CTRL | Qt::Key_S));
  // Ctrl+A is select-all in the list.
  row("mnuSaveAs", "Save List &As...", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  row("mnuPlay", "&Play List", QKeySequence(Qt::Key_F9));
  row("mnuPlayTop", "Play List from the &Top", QKeySequence(Qt::SHIFT | Qt::Key_F9));
  row("mnuPlayOptions", "Pla&y Options...", QKeySequence());
  // Ctrl+Z where the focus leaves it to the window (New List at the start);
  // the keys of Undo and Redo show while the list has the focus.
  row("mnuExit", "E&xit", QKeySequence(Qt::CTRL | Qt::Key_Z));
  row("mnuUndo", "&Undo", QKeySequence());
  row("mnuRedo", "&Redo", QKeySequence());
  row("mnuFind", "&Find in List...", QKeySequence(Qt::CTRL | Qt::Key_F));
  row("mnuFindNext", "Find &Next", QKeySequence(Qt::Key_F3));
  row("mnuFindPrevious", "Find Pre&vious", QKeySequence(Qt::SHIFT | Qt::Key_F3));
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
  QStringList bar;
  for (QAction* menu : setup.window.menuBar()->actions()) bar << menu->text();
  QCOMPARE(bar, QStringList({"&File", "&Edit", "&Help"}));
  QStringList edit;
  for (QAction* item : Ui::Find<QMenu>(setup.window, "mnuEdit")->actions()) {
    edit << item->objectName();
  }
  QCOMPARE(edit, QStringList({"mnuUndo", "mnuRedo", "mnuSep3", "mnuFind", "mnuFindNext",
                              "mnuFindPrevious"}));
  QStringList file;
  for (QAction* item : Ui(setup.window).mnuFile->actions()) file << item->objectName();
  QCOMPARE(file, QStringList({"mnuProcess", "mnuAppend", "mnuSep2", "mnuOpen", "mnuSave",
                              "mnuSaveAs", "mnuPlay", "mnuPlayTop", "mnuPlayOptions",
                              "mnuSep1", "mnuExit"}));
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
  for (int i = 0; i < 15; ++i) {
    order << QApplication::focusWidget()->objectName();
    Press(&w, Qt::Key_Tab);
  }
  // Labels and frames take no focus, nor does the seed box until the order
  // is a shuffle.
  QCOMPARE(order, QStringList({"cmdProcess", "cmdAddFiles", "cmdSave", "Drive1", "txtFolder",
                               "Dir1", "cmbFileType", "rtxList", "chkIncludeParent",
                               "chkInclude1Level", "chkInclude2Level", "chkInclude3Level",
                               "chkIncludeSubdirectories", "txtLeaveOut", "cmbOrder"}));
  // After the last stop, round to the first.
  QCOMPARE(QApplication::focusWidget(), ui.cmdProcess);
  // Backwards too: from New List, Shift+Tab reaches the order, last of all.
  Press(&w, Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmbOrder"));
  // Out of the list backwards too, leaving no tab in it.
  Focus(ui.rtxList);
  Press(&w, Qt::Key_Backtab);
  QCOMPARE(QApplication::focusWidget(), ui.cmbFileType);
  QVERIFY(ui.rtxList->IsEmpty());
}

// Every access key of the window is its own: the buttons', the boxes', the
// labels', the find bar's and the menu bar's; and within each menu, every
// entry's. A box's key ticks and clears it.
void WindowLayoutTests::accessKeys() {
  FakeSetup setup(1, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  const auto letter = [](const QString& text) -> QString {
    const qsizetype at = QString(text).replace(QStringLiteral("&&"), QStringLiteral("__"))
                             .indexOf(QLatin1Char('&'));
    return at < 0 || at + 1 >= text.size() ? QString() : text.mid(at + 1, 1).toUpper();
  };
  QMap<QString, QStringList> owners;
  for (QAbstractButton* button : w.findChildren<QAbstractButton*>()) {
    owners[letter(button->text())] << button->objectName();
  }
  for (QLabel* label : w.findChildren<QLabel*>()) {
    if (label->buddy() != nullptr) owners[letter(label->text())] << label->text();
  }
  for (QAction* menu : w.menuBar()->actions()) owners[letter(menu->text())] << menu->text();
  owners.remove(QString());
  for (auto it = owners.cbegin(); it != owners.cend(); ++it) {
    QVERIFY2(it->size() == 1, qPrintable(it.key() + QStringLiteral(": ") + it->join(", ")));
  }
  QVERIFY(owners.size() >= 12);
  for (QMenu* menu : w.menuBar()->findChildren<QMenu*>()) {
    QStringList seen;
    for (QAction* item : menu->actions()) {
      const QString key = letter(item->text());
      if (key.isEmpty()) continue;
      QVERIFY2(!seen.contains(key), qPrintable(menu->title() + QStringLiteral(": ") + key));
      seen << key;
    }
  }

  // Alt and a box's letter, with the focus on New List, ticks the box;
  // twice, clears it.
  const struct {
    Qt::Key key;
    QCheckBox* box;
  } boxes[] = {{Qt::Key_P, ui.chkIncludeParent},    {Qt::Key_1, ui.chkInclude1Level},
               {Qt::Key_2, ui.chkInclude2Level},    {Qt::Key_3, ui.chkInclude3Level},
               {Qt::Key_L, ui.chkIncludeSubdirectories}};
  for (const auto& b : boxes) {
    Focus(ui.cmdProcess);
    const bool was = b.box->isChecked();
    Press(&w, b.key, Qt::AltModifier);
    QTRY_VERIFY2(b.box->isChecked() != was, qPrintable(b.box->objectName()));
    Press(&w, b.key, Qt::AltModifier);
    QTRY_VERIFY2(b.box->isChecked() == was, qPrintable(b.box->objectName()));
  }
}

void WindowLayoutTests::firstWindowSize_data() {
  QTest::addColumn<QSize>("available");
  QTest::addColumn<QSize>("expected");
  const QSize designed(538, 395);
  // Seven tenths of the screen's free height, in the window's proportions
  // (the height is the tighter of the two on common screens).
  QTest::newRow("1600x1000") << QSize(1600, 1000) << QSize(953, 700);
  QTest::newRow("1920x1040 with a panel") << QSize(1920, 1040) << QSize(992, 728);
  QTest::newRow("3840x2120") << QSize(3840, 2120) << QSize(2021, 1484);
  // On a tall narrow screen, the width is the tighter.
  QTest::newRow("portrait 1080x1880") << QSize(1080, 1880) << QSize(756, 555);
  QTest::newRow("800x600") << QSize(800, 600) << QSize(560, 411);
  // Never smaller than the first layout, where the screen has room for it.
  QTest::newRow("700x500") << QSize(700, 500) << designed;
  QTest::newRow("just the designed size") << designed << designed;
  // Never larger than the screen.
  QTest::newRow("smaller than designed") << QSize(500, 380) << QSize(500, 380);
}

void WindowLayoutTests::firstWindowSize() {
  QFETCH(QSize, available);
  QFETCH(QSize, expected);
  QCOMPARE(vorandelix::windows::FirstWindowSize(QSize(538, 395), available), expected);
}

// The window opens in the size that suits its screen. Grown, it gives the
// height it gains to the list and the preview, and the width to the folder
// tree, the list and the preview; the settings keep what they need.
void WindowLayoutTests::listGrowsWithTheWindow() {
  FakeSetup setup(1, 1);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  // 8070 by 5640 twips of client area (a pixel being 15 twips) under the
  // menu bar, made larger for the screen.
  const QSize designed(538, 376 + w.menuBar()->height());
  QCOMPARE(w.size(), vorandelix::windows::FirstWindowSize(
                         designed, w.screen()->availableGeometry().size()));
  QVERIFY(QTest::qWaitFor([&] { return ui.rtxList->height() > 0; }));
  const QRect list = ui.rtxList->geometry();
  const QRect tree = ui.Dir1->geometry();
  auto* preview = Ui::Find<QWidget>(w, "frmPreview");
  const int previewWidth = preview->width();
  QVERIFY2(list.height() >= 150, qPrintable(QString::number(list.height())));
  QVERIFY2(tree.height() >= 100, qPrintable(QString::number(tree.height())));
  QVERIFY(ui.Dir1->mapTo(&w, QPoint(0, tree.height())).y() < ui.rtxList->mapTo(&w, QPoint()).y());
  const QSize include = Ui::Find<QWidget>(w, "frmInclude")->size();

  // A larger window shows more lines, and the folder tree and the boxes
  // stay as they were: maximised, the tree used to take half the height.
  w.resize(w.width() + 300, w.height() + 400);
  QVERIFY(QTest::qWaitFor([&] { return ui.rtxList->height() > list.height(); }));
  QCOMPARE(ui.rtxList->height(), list.height() + 400);
  QCOMPARE(ui.Dir1->height(), tree.height());
  QCOMPARE(Ui::Find<QWidget>(w, "frmInclude")->size(), include);
  // The list and the preview beside it share the width, the list the most.
  QCOMPARE(ui.rtxList->width() + preview->width(), list.width() + previewWidth + 300);
  QVERIFY(ui.rtxList->width() > list.width() + 150);
  QCOMPARE(ui.Dir1->width(), tree.width() + 300);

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
  // What the user gave the tree, it keeps as the window grows.
  w.resize(w.width(), w.height() + 100);
  QTRY_COMPARE(ui.rtxList->height(), listBefore + 50);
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
  DeliverPosted();
  QVERIFY(SameLines(places(), before));

  // The smallest window still shows the tree's names, not just its arrows.
  w.resize(1, 1);
  DeliverPosted();
  QVERIFY2(ui.Dir1->width() >= 150, qPrintable(QString::number(ui.Dir1->width())));
  QVERIFY(ui.Dir1->height() >= 50);
  QVERIFY(ui.rtxList->height() > 0);
}

// The caret's line is marked with a background of its own, with the list's
// focus and without it, in a colour the text reads well on.
void WindowLayoutTests::caretLine() {
  FakeSetup setup(1, 3);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  QsciScintilla* list = ui.rtxList;
  QVERIFY(list->SendScintilla(QsciScintilla::SCI_GETCARETLINEVISIBLE));
  QVERIFY(list->SendScintilla(QsciScintilla::SCI_GETCARETLINEVISIBLEALWAYS));
  const auto shown = [&] {
    const long bgr = list->SendScintilla(QsciScintilla::SCI_GETCARETLINEBACK);
    return QColor(bgr & 0xff, (bgr >> 8) & 0xff, (bgr >> 16) & 0xff);
  };
  QCOMPARE(shown(), vorandelix::windows::CaretLineColor(list->palette()));

  // WCAG's contrast of two colours, 1 to 21.
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
           0.0722 * channel(c.blueF());
  };
  const auto contrast = [&](const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
  };
  QPalette dark;
  dark.setColor(QPalette::Base, QColor(0x2b, 0x2b, 0x2b));
  dark.setColor(QPalette::Text, QColor(0xf0, 0xf0, 0xf0));
  dark.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
  QPalette yellow;
  yellow.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe0));
  yellow.setColor(QPalette::Text, Qt::black);
  yellow.setColor(QPalette::Highlight, QColor(0xcc, 0x00, 0x00));
  for (const QPalette& palette : {list->palette(), dark, yellow}) {
    const QColor line = vorandelix::windows::CaretLineColor(palette);
    const QColor base = palette.color(QPalette::Base);
    QVERIFY2(contrast(palette.color(QPalette::Text), line) >= 7.0, qPrintable(line.name()));
    // Seen, but only just: nearer the background than the selection.
    QVERIFY2(line != base, qPrintable(line.name()));
    QVERIFY(contrast(line, base) < contrast(palette.color(QPalette::Highlight), base));
  }

  // A new palette brings a caret line of its colours.
  list->setPalette(dark);
  QCOMPARE(shown(), vorandelix::windows::CaretLineColor(dark));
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

VORANDELIX_WINDOW_TESTS(WindowLayoutTests)
#include "WindowLayoutTests.moc"
