// The find bar under the list, on the offscreen platform: finding forward,
// backward, around the ends, in any case; a text not found; and Escape
// giving the list the focus back.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <utility>

#include "WindowTestRunner.h"
#include "windows/FindBar.h"
#include "windows/ListView.h"

using vorandelix::windows::FindBar;
using vorandelix::windows::ListView;

class FindTests : public QObject {
  Q_OBJECT

 private slots:
  void FindGoesForwardBackwardAndAroundInAnyCase() {
    FindSetup find;
    QTest::keyClick(find.list, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find.bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), find.Field());

    QTest::keyClicks(find.Field(), QStringLiteral("alpha"));  // found as typed
    QCOMPARE(find.Selected(), std::make_pair(0L, QStringLiteral("Alpha")));
    QTest::keyClick(find.Field(), Qt::Key_Return);
    QCOMPARE(find.Selected(), std::make_pair(2L, QStringLiteral("ALPHA")));
    QVERIFY(find.State()->text().isEmpty());
    QTest::keyClick(find.Field(), Qt::Key_F3);
    QCOMPARE(find.Selected(), std::make_pair(0L, QStringLiteral("Alpha")));
    QCOMPARE(find.State()->text(), QStringLiteral("From the top"));
    QTest::keyClick(find.Field(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(find.Selected(), std::make_pair(2L, QStringLiteral("ALPHA")));
    QCOMPARE(find.State()->text(), QStringLiteral("From the bottom"));
    QTest::keyClick(find.Field(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(find.Selected(), std::make_pair(0L, QStringLiteral("Alpha")));

    // F3 goes on finding with the focus back in the list.
    QTest::keyClick(find.Field(), Qt::Key_Escape);
    QTest::keyClick(find.list, Qt::Key_F3);
    QCOMPARE(find.Selected(), std::make_pair(2L, QStringLiteral("ALPHA")));

    // Letters beyond ASCII in any case.
    QTest::keyClick(find.list, Qt::Key_F, Qt::ControlModifier);
    QTest::sendKeyEvent(QTest::Click, find.Field(), Qt::Key_Odiaeresis, QStringLiteral("ö"),
                        Qt::NoModifier);
    QTest::keyClicks(find.Field(), QStringLiteral("lfarbe"));
    QCOMPARE(find.Selected(), std::make_pair(4L, QStringLiteral("Ölfarbe")));
    QTest::keyClick(find.Field(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(find.Selected(), std::make_pair(4L, QStringLiteral("Ölfarbe")));
    QCOMPARE(find.State()->text(), QStringLiteral("From the bottom"));
  }

  void NotFoundSaysSoAndKeepsThePlace() {
    FindSetup find;
    QTest::keyClick(find.list, Qt::Key_F, Qt::ControlModifier);
    QTest::keyClicks(find.Field(), QStringLiteral("beta"));
    QCOMPARE(find.Selected(), std::make_pair(1L, QStringLiteral("beta")));
    QSignalSpy searched(find.bar, &FindBar::Searched);
    QTest::keyClicks(find.Field(), QStringLiteral("x"));
    QCOMPARE(searched.count(), 1);
    QCOMPARE(searched.at(0).at(0).toBool(), false);
    QCOMPARE(find.State()->text(), QStringLiteral("Not found"));
    QCOMPARE(find.Selected(), std::make_pair(1L, QStringLiteral("beta")));
    // Nothing to find: F3 only opens the bar.
    find.Field()->clear();
    QTest::keyClick(find.Field(), Qt::Key_F3);
    QVERIFY(find.bar->isVisible());
  }

  void EscapeClosesTheBarAndTheListHasTheFocus() {
    FindSetup find;
    // The bar sits under the list and covers none of it.
    QTest::keyClick(find.list, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(find.bar->isVisible());
    QVERIFY(!find.list->geometry().intersects(find.bar->geometry()));
    QVERIFY(find.list->isVisible());
    QTest::keyClicks(find.Field(), QStringLiteral("gamma"));
    QTest::keyClick(find.Field(), Qt::Key_Escape);
    QVERIFY(!find.bar->isVisible());
    QCOMPARE(QApplication::focusWidget(), find.list);
    // What was found stays selected, to type over or go on from.
    QCOMPARE(find.Selected(), std::make_pair(3L, QStringLiteral("gamma")));
  }

 private:
  // A list under which the find bar sits, with its keys on the window.
  struct FindSetup {
    FindSetup() {
      auto* layout = new QVBoxLayout(&window);
      list = new ListView(&window);
      bar = new FindBar(*list, &window);
      layout->addWidget(list);
      layout->addWidget(bar);
      window.addActions(bar->Actions());
      list->ReplaceAll(
          "/p/Alpha.jpg\n/p/beta.jpg\n/p/ALPHA2.jpg\n/p/gamma.jpg\n/p/\xC3\x96lfarbe.jpg\n");
      window.resize(500, 300);
      window.show();
      QApplication::setActiveWindow(&window);
      list->setFocus();
    }
    // The bar's parts, found by name.
    QLineEdit* Field() const { return bar->findChild<QLineEdit*>(QStringLiteral("txtFind")); }
    QLabel* State() const { return bar->findChild<QLabel*>(QStringLiteral("lblFindState")); }
    // The line of the selection and what is selected.
    std::pair<long, QString> Selected() const {
      int line = 0, index = 0;
      list->getCursorPosition(&line, &index);
      return {line, list->selectedText()};
    }
    QWidget window;
    ListView* list;
    FindBar* bar;
  };
};

VORANDELIX_WINDOW_TESTS(FindTests)
#include "FindTests.moc"
