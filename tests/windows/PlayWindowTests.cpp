// Play List in the main window: F9 from the caret's line, Shift+F9 from the
// top, the options of Play Options passed on and kept for the next run,
// and what the window says once the list plays.

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

#include "WindowTestRunner.h"
#include "WindowTestSupport.h"
#include "windows/PlayOptions.h"

using namespace vorandelix::testing;
using vorandelix::host::PlayOptions;
using vorandelix::host::PlayOutcome;
using vorandelix::windows::frmVorandelix;
using vorandelix::windows::PlayOptionsDialog;

namespace {

// Records what it is asked to play, and answers as told.
class RecordingPlayer final : public vorandelix::host::Player {
 public:
  struct Asked {
    std::string list;
    std::size_t startLine;
    PlayOptions options;
  };
  PlayOutcome Play(const vorandelix::host::PlayRequest& request) override {
    asked.push_back({std::string(request.list), request.startLine, request.options});
    return answer;
  }
  int OpenPlayers() override { return open; }

  std::vector<Asked> asked;
  PlayOutcome answer = Started(1, 0);
  int open = 1;

  static PlayOutcome Started(int open, std::size_t skipped) {
    PlayOutcome outcome;
    outcome.result = PlayOutcome::Result::Started;
    outcome.program = "feh";
    outcome.open = open;
    outcome.skipped = skipped;
    return outcome;
  }
};

// The main window with a list of five pictures and a player that records.
struct PlaySetup {
  PlaySetup() : ui(setup.window) {
    setup.window.SetPlayer(&player);
    ui.rtxList->ReplaceAll("/p/a.jpg\n/p/b.jpg\n/p/c.jpg\n/p/d.jpg\n/p/e.jpg\n");
    Focus(ui.rtxList);
    Press(&setup.window, Qt::Key_Home, Qt::ControlModifier);
  }
  frmVorandelix& Window() { return setup.window; }
  // Play Options, opened from the File menu.
  PlayOptionsDialog* OpenOptions() {
    Ui::Find<QAction>(setup.window, "mnuPlayOptions")->trigger();
    auto* dialog = setup.window.findChild<PlayOptionsDialog*>();
    if (dialog == nullptr || !dialog->isVisible()) qFatal("Play Options did not open");
    return dialog;
  }
  FakeSetup setup{1, 1};
  Ui ui;
  RecordingPlayer player;
};

bool Same(const PlayOptions& a, const PlayOptions& b) {
  return a.fullScreen == b.fullScreen && a.seconds == b.seconds;
}

}  // namespace

class PlayWindowTests : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(settings_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  }
  void init() { QSettings(QStringLiteral("Vorandelix"), QStringLiteral("Vorandelix")).clear(); }

  void playsFromTheCaretsLineOrTheTop();
  void optionsAreKeptAndPassed();
  void cancelKeepsTheOptions();
  void resultsSayWhatPlays();
  void skippedLinesAreSaidWithoutHoldingTheWindow();

 private:
  QTemporaryDir settings_;
};

void PlayWindowTests::playsFromTheCaretsLineOrTheTop() {
  PlaySetup play;
  Press(&play.Window(), Qt::Key_Down);
  Press(&play.Window(), Qt::Key_Down);
  Press(&play.Window(), Qt::Key_Down);
  Press(&play.Window(), Qt::Key_F9);
  Press(&play.Window(), Qt::Key_F9, Qt::ShiftModifier);
  // The caret on the line after the last line end: the player starts at
  // the top itself; the window passes the line on as it is.
  Press(&play.Window(), Qt::Key_End, Qt::ControlModifier);
  Press(&play.Window(), Qt::Key_F9);
  QCOMPARE(play.player.asked.size(), std::size_t{3});
  QCOMPARE(play.player.asked[0].startLine, std::size_t{3});
  QCOMPARE(play.player.asked[0].list,
           std::string("/p/a.jpg\n/p/b.jpg\n/p/c.jpg\n/p/d.jpg\n/p/e.jpg\n"));
  QCOMPARE(play.player.asked[1].startLine, std::size_t{0});
  QCOMPARE(play.player.asked[2].startLine, std::size_t{5});
  // Until Play Options are chosen, the players' own ways.
  QVERIFY(Same(play.player.asked[0].options, {false, 0}));
}

void PlayWindowTests::optionsAreKeptAndPassed() {
  {
    PlaySetup play;
    PlayOptionsDialog* dialog = play.OpenOptions();
    QVERIFY(!dialog->chkFullScreen->isChecked());
    QCOMPARE(dialog->spnSeconds->text(), QStringLiteral("The player's own"));
    QTest::keyClick(dialog->chkFullScreen, Qt::Key_Space);
    Focus(dialog->spnSeconds);
    QTest::keyClick(dialog->spnSeconds, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(dialog->spnSeconds, QStringLiteral("7"));
    const QPointer<PlayOptionsDialog> open(dialog);
    QTest::keyClick(dialog->spnSeconds, Qt::Key_Return);
    QTRY_VERIFY(open.isNull());

    Press(&play.Window(), Qt::Key_Down);
    Press(&play.Window(), Qt::Key_F9);
    Press(&play.Window(), Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(play.player.asked.size(), std::size_t{2});
    QVERIFY(Same(play.player.asked[0].options, {true, 7}));
    QCOMPARE(play.player.asked[0].startLine, std::size_t{1});
    QVERIFY(Same(play.player.asked[1].options, {true, 7}));
  }
  // The next time the program runs: the dialog shows them, F9 passes them.
  PlaySetup again;
  PlayOptionsDialog* dialog = again.OpenOptions();
  QVERIFY(dialog->chkFullScreen->isChecked());
  QCOMPARE(dialog->spnSeconds->value(), 7);
  dialog->reject();
  Press(&again.Window(), Qt::Key_F9);
  QCOMPARE(again.player.asked.size(), std::size_t{1});
  QVERIFY(Same(again.player.asked[0].options, {true, 7}));
}

void PlayWindowTests::cancelKeepsTheOptions() {
  vorandelix::windows::SavePlayOptions({false, 4});
  PlaySetup play;
  PlayOptionsDialog* dialog = play.OpenOptions();
  QCOMPARE(dialog->spnSeconds->value(), 4);
  QTest::keyClick(dialog->chkFullScreen, Qt::Key_Space);
  const QPointer<PlayOptionsDialog> open(dialog);
  QTest::keyClick(dialog->chkFullScreen, Qt::Key_Escape);
  QTRY_VERIFY(open.isNull());
  Press(&play.Window(), Qt::Key_F9);
  QVERIFY(Same(play.player.asked.at(0).options, {false, 4}));
}

void PlayWindowTests::resultsSayWhatPlays() {
  PlaySetup play;
  auto* playing = Ui::Find<QLabel>(play.Window(), "lblPlaying");
  const QString figures = play.ui.lblStats->text();
  QVERIFY(!playing->isVisible());
  Press(&play.Window(), Qt::Key_F9);
  QVERIFY(playing->isVisible());
  QCOMPARE(playing->text(), QStringLiteral("Playing in feh"));
  play.player.answer = RecordingPlayer::Started(2, 0);
  play.player.open = 2;
  Press(&play.Window(), Qt::Key_F9);
  QCOMPARE(playing->text(), QStringLiteral("Playing in feh (2 players open)"));
  // The figures of the list stay as they were.
  QCOMPARE(play.ui.lblStats->text(), figures);
  // The players end one by one.
  play.player.open = 1;
  QTRY_COMPARE(playing->text(), QStringLiteral("1 player open"));
  play.player.open = 0;
  QTRY_VERIFY(!playing->isVisible());
}

void PlayWindowTests::skippedLinesAreSaidWithoutHoldingTheWindow() {
  PlaySetup play;
  play.player.answer = RecordingPlayer::Started(1, 3);
  Press(&play.Window(), Qt::Key_F9);
  auto* box = play.Window().findChild<QMessageBox*>(QStringLiteral("msgPlaySkips"));
  QVERIFY(box != nullptr);
  QVERIFY(box->isVisible());
  QCOMPARE(box->text(), QStringLiteral("feh will skip 3 lines that are not pictures."));
  // The window is the user's meanwhile: the list takes keys, F9 plays.
  Focus(play.ui.rtxList);
  Press(&play.Window(), Qt::Key_Down);
  play.player.answer = RecordingPlayer::Started(2, 1);
  Press(&play.Window(), Qt::Key_F9);
  QCOMPARE(play.player.asked.size(), std::size_t{2});
  QCOMPARE(play.player.asked[1].startLine, std::size_t{1});
  const auto boxes = play.Window().findChildren<QMessageBox*>(QStringLiteral("msgPlaySkips"));
  QCOMPARE(boxes.size(), 2);
  bool one = false;
  for (QMessageBox* shown : boxes) {
    one = one || shown->text() == QStringLiteral("feh will skip 1 line that is not a picture.");
  }
  QVERIFY(one);
}

VORANDELIX_WINDOW_TESTS(PlayWindowTests)
#include "PlayWindowTests.moc"
