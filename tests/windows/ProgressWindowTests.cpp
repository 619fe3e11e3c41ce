// The progress window during a build: what it shows, and Stop.

#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>

#include "WindowTestRunner.h"
#include "WindowTestSupport.h"
#include "windows/frmProgress.h"

using namespace vorandelix::testing;
using vorandelix::windows::frmProgress;
using vorandelix::windows::frmVorandelix;

class ProgressWindowTests : public QObject {
  Q_OBJECT

 private slots:
  void stopDuringBuild_data();
  void stopDuringBuild();
  void progressShowsPhaseAndCount();
  void secondBuildDuringBuildIsIgnored_data();
  void secondBuildDuringBuildIsIgnored();
  void boxesOpenedDuringABuildDoNotHoldIt_data();
  void boxesOpenedDuringABuildDoNotHoldIt();
};

void ProgressWindowTests::stopDuringBuild_data() {
  QTest::addColumn<QString>("phase");  // the progress message to stop at
  QTest::addColumn<QString>("how");
  // Enumerations begun before the press: a stop in the scan comes while the
  // start folder's entries are handed over.
  QTest::addColumn<int>("begun");
  const char* hows[] = {"button", "Enter", "Escape", "button twice", "closing the window"};
  for (const char* how : hows) {
    QTest::addRow("scan, %s", how) << "Scanning directory:" << how << 1;
    QTest::addRow("listing, %s", how) << "Adding files from directory 3 of 40" << how << 0;
  }
}

void ProgressWindowTests::stopDuringBuild() {
  QFETCH(QString, phase);
  QFETCH(QString, how);
  QFETCH(int, begun);
  FakeSetup setup(40, 30);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  bool pressed = false;
  bool stayedUp = false;
  AtEveryYield stopper([&] {
    if (!w.HasProgress() || !ProgressParts(w.Progress()).lblProgress->text().startsWith(phase) ||
        setup.tree.enumerations < begun) {
      return false;
    }
    frmProgress& progress = w.Progress();
    if (how == QLatin1String("Enter") || how == QLatin1String("Escape")) {
      QApplication::setActiveWindow(&progress);
      QTest::keyClick(QApplication::focusWidget(),
                      how == QLatin1String("Enter") ? Qt::Key_Return : Qt::Key_Escape);
    } else if (how == QLatin1String("closing the window")) {
      progress.close();
    } else {
      QTest::mouseClick(ProgressParts(progress).cmdStop, Qt::LeftButton);
      if (how == QLatin1String("button twice")) {
        QTest::mouseClick(ProgressParts(progress).cmdStop, Qt::LeftButton);
      }
    }
    // The window stays up until the build has ended: a window that went
    // and came back would lose the next click.
    stayedUp = progress.isVisible();
    pressed = true;
    return true;
  });
  Press(&w, Qt::Key_F5);
  QVERIFY(pressed);
  QVERIFY(stayedUp);
  QVERIFY(!w.Engine().Building());
  QVERIFY(!w.Progress().isVisible());
  QVERIFY(w.isVisible());

  QVERIFY(ui.txtProblems->isVisible());
  if (phase.startsWith(QLatin1String("Scanning"))) {
    // Nothing is listed, the counts say so (they used to keep the previous
    // build's), and the report says why the list is empty.
    QVERIFY(Text(ui.rtxList).isEmpty());
    QCOMPARE(setup.tree.enumerations, 1);
    QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 0 files\nProcessed 0 folders"));
    QCOMPARE(ui.txtProblems->toPlainText(),
             QStringLiteral("Stopped during the folder scan: no files were added to the list."));
  } else {
    // The folders listed so far stay, the one seen stopping whole and
    // sorted (it used to keep the part read before the press).
    QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(40, 30).mid(0, 90)));
    QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 90 files\nProcessed 3 folders"));
    QCOMPARE(ui.txtProblems->toPlainText(),
             QStringLiteral("Stopped after 3 of 40 folders: the folders after them were not listed."));
  }

  // The next build starts afresh: the stop request does not stay.
  Press(&w, Qt::Key_F5);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(40, 30)));
}

void ProgressWindowTests::progressShowsPhaseAndCount() {
  FakeSetup setup(5, 3);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  QStringList seen;
  // Shown once and up from then on until the build ends, through the scan,
  // the sort and the listing; a window that goes and comes back between the
  // phases flickers and loses clicks.
  int shows = 0;
  bool hiddenAfterShow = false;
  bool wasVisible = false;
  AtEveryYield recorder([&] {
    const bool visible = w.HasProgress() && w.Progress().isVisible();
    if (visible && !wasVisible) ++shows;
    if (!visible && wasVisible && w.Engine().Building()) hiddenAfterShow = true;
    wasVisible = visible;
    if (visible) {
      const ProgressParts p(w.Progress());
      seen << p.lblProgress->text() + QStringLiteral(" | ") +
                  (p.prgProgress->maximum() == 0 ? QStringLiteral("busy")
                                                 : p.prgProgress->text());
    }
    return false;
  });
  Press(&w, Qt::Key_F5);
  seen.removeDuplicates();
  QVERIFY2(seen.contains(QStringLiteral("Scanning directory:\n/fake | busy")),
           qPrintable(seen.join(QLatin1Char(';'))));
  QVERIFY(seen.contains(QStringLiteral("Sorting... | busy")));
  QVERIFY(seen.contains(QStringLiteral("Adding files from directory 2 of 5\n/fake/d002 | 2 of 5")));
  QCOMPARE(shows, 1);
  QVERIFY(!hiddenAfterShow);
  // At every build the Stop button is the progress window's focus.
  QCOMPARE(w.Progress().focusWidget(), ProgressParts(w.Progress()).cmdStop);
  QVERIFY(!w.Progress().isVisible());
  QCOMPARE(w.Progress().windowTitle(), QStringLiteral("Progress"));
  QCOMPARE(ProgressParts(w.Progress()).cmdStop->text(), QStringLiteral("stop"));
  QVERIFY(ProgressParts(w.Progress()).cmdStop->isDefault());
  QCOMPARE(ProgressParts(w.Progress()).lblProgress->alignment(), Qt::AlignCenter);
}

void ProgressWindowTests::secondBuildDuringBuildIsIgnored_data() {
  QTest::addColumn<int>("key");
  QTest::newRow("F5") << int(Qt::Key_F5);
  QTest::newRow("F6") << int(Qt::Key_F6);
}

void ProgressWindowTests::secondBuildDuringBuildIsIgnored() {
  QFETCH(int, key);
  FakeSetup setup(10, 20);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  bool pressed = false;
  AtEveryYield again([&] {
    if (!w.HasProgress() || !ProgressParts(w.Progress()).lblProgress->text().startsWith(
                                QStringLiteral("Adding files from directory 2 of"))) {
      return false;
    }
    Focus(ui.cmdAddFiles);
    Press(&w, static_cast<Qt::Key>(key));
    pressed = true;
    return true;
  });
  Press(&w, Qt::Key_F5);
  QVERIFY(pressed);
  QVERIFY(SameLines(Lines(ui.rtxList), AllFakeLines(10, 20)));
  QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 200 files\nProcessed 10 folders"));
  // The start folder is read once to check it, once by the scan, then
  // each folder by the listing.
  QCOMPARE(setup.tree.enumerations, 12);
}

void ProgressWindowTests::boxesOpenedDuringABuildDoNotHoldIt_data() {
  QTest::addColumn<QString>("opened");  // how the user opens the box
  QTest::addColumn<QString>("box");     // its object name
  QTest::newRow("Help") << "F1" << "msgHelp";
  QTest::newRow("About") << "F2" << "msgAbout";
  QTest::newRow("double-click on a line with no file") << "double-click" << "msgOpenFile";
}

// A box opened during a build leaves the build running behind it, Stop
// included: they waited in exec() inside the build's yield, and the build
// waited behind them until the box was closed.
void ProgressWindowTests::boxesOpenedDuringABuildDoNotHoldIt() {
  QFETCH(QString, opened);
  QFETCH(QString, box);
  FakeSetup setup(20, 10);
  frmVorandelix& w = setup.window;
  const Ui ui(w);
  bool done = false;
  AtEveryYield opener([&] {
    if (!w.Engine().Building()) return false;
    if (opened == QLatin1String("double-click")) {
      emit ui.rtxList->SCN_DOUBLECLICK(0, 0, 0);
    } else {
      Press(&w, opened == QLatin1String("F1") ? Qt::Key_F1 : Qt::Key_F2);
    }
    done = true;
    return true;
  });
  // A box that held the build would be closed only by this, long after.
  QTimer closer;
  closer.setSingleShot(true);
  QObject::connect(&closer, &QTimer::timeout, [] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* message = qobject_cast<QMessageBox*>(top)) message->done(0);
    }
  });
  closer.start(30000);
  Press(&w, Qt::Key_F5);
  QVERIFY(done);
  QCOMPARE(ui.lblStats->text(), QStringLiteral("List contains 200 files\nProcessed 20 folders"));
  // The build ended with the box still open.
  QTRY_VERIFY([&] {
    auto* shown = w.findChild<QDialog*>(box);
    return shown != nullptr && shown->isVisible();
  }());
  QVERIFY(closer.isActive());
  w.findChild<QDialog*>(box)->done(0);
}

VORANDELIX_WINDOW_TESTS(ProgressWindowTests)
#include "ProgressWindowTests.moc"
