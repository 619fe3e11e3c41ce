// The list's commands against a window made up for the purpose: the
// controller asks it for names and answers, and tells it what to show. The
// fake window answers from a script and keeps what it was told, so that a
// command's whole course can be checked without a dialog on screen.

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "WindowTestRunner.h"
#include "host/linux/IcuCollator.h"
#include "host/linux/PosixFileSystem.h"
#include "support/TreeBuilder.h"
#include "windows/ListController.h"

using vorandelix::engine::BuildReport;
using vorandelix::engine::LevelBox;
using vorandelix::engine::ListOrder;
using vorandelix::testing::TreeBuilder;
using vorandelix::windows::ListController;
using vorandelix::windows::ListGoes;
using vorandelix::windows::ListWindow;
using vorandelix::windows::ResultsShown;
using vorandelix::windows::SaveFileChoice;
using Answer = ListWindow::Answer;
using Notice = ListWindow::Notice;

namespace {

// A window with no widgets: the settings are fields, the list a string, and
// every question is answered from a script; what it asks and tells is kept.
// A question the script has no answer for is cancelled, and kept as such.
class FakeListWindow final : public ListWindow {
 public:
  // --- The settings -----------------------------------------------------------
  QString folder;
  bool includeParent = true;
  bool oneLevel = true;
  QString pattern = QStringLiteral("*.jpg");

  QString StartFolder() override { return folder; }
  bool IncludeParent() override { return includeParent; }
  bool LevelChecked(LevelBox box) override { return box == LevelBox::OneLevel && oneLevel; }
  QString FilePattern() override { return pattern; }
  QString LeaveOutFolders() override { return {}; }
  ListOrder Order() override { return ListOrder::Name; }
  QString ShuffleSeed() override { return {}; }
  bool CommitTypedSettings() override { return true; }

  // --- The list ---------------------------------------------------------------
  std::string list;
  std::string savedList;
  bool locked = false;
  int caretLine = 0;
  int buildStep = 0;
  bool stepOpen = false;
  int replaced = 0;

  std::string_view ListText() override { return list; }
  void ReplaceList(std::string_view text) override {
    OpenStep();
    ++replaced;
    list = text;
  }
  void AppendToList(std::string_view text) override {
    OpenStep();
    list += text;
  }
  void ExpectAppend(std::size_t) override {}
  void EndBuildStep() override { stepOpen = false; }
  int BuildStep() override { return buildStep; }
  bool ListEmpty() override { return list.empty(); }
  bool ListChanged() override { return list != savedList; }
  void MarkListSaved() override { savedList = list; }
  bool ListLocked() override { return locked; }
  void LockList(bool lock) override { locked = lock; }
  int CaretLine() override { return caretLine; }

  // --- Results ----------------------------------------------------------------
  ResultsShown results;
  QString playing;

  ResultsShown ShownResults() override { return results; }
  void ShowResults(const ResultsShown& shown) override { results = shown; }
  // The figures are the number of files the build counted.
  void ShowReport(const BuildReport& report) override {
    results = {QString::number(report.fileCount), {}};
  }
  void ShowPlaying(const QString& words) override { playing = words; }

  // --- The progress window ----------------------------------------------------
  int progressStarts = 0;
  int progressEnds = 0;
  bool progressShown = false;

  void ProgressStarts() override { ++progressStarts; }
  void ShowProgress(const QString&, std::int64_t, std::int64_t) override { progressShown = true; }
  bool ProgressShown() override { return progressShown; }
  void ProgressEnds() override {
    ++progressEnds;
    progressShown = false;
  }
  void HideProgress() override { progressShown = false; }
  bool StopRequested() override { return false; }
  void ClearStopRequest() override {}

  // --- Asking and telling -----------------------------------------------------
  std::deque<std::optional<SaveFileChoice>> saveAnswers;
  std::deque<QString> openAnswers;
  std::deque<Answer> questionAnswers;
  // What was asked, in order: "save in <folder>, relative <0|1>", "open in
  // <folder>", "save changes for opening|closing".
  QStringList asked;
  struct Told {
    Notice notice;
    QString words;
    bool busy;
  };
  std::vector<Told> told;

  std::optional<SaveFileChoice> AskSaveFile(const QString& in, bool relativePaths) override {
    asked << QStringLiteral("save in %1, relative %2").arg(in).arg(relativePaths ? 1 : 0);
    return Next(saveAnswers, std::optional<SaveFileChoice>());
  }
  QString AskOpenFile(const QString& in) override {
    asked << QStringLiteral("open in %1").arg(in);
    return Next(openAnswers, QString());
  }
  Answer AskToSaveChanges(ListGoes why) override {
    asked << QStringLiteral("save changes for %1")
                 .arg(why == ListGoes::Opening ? QStringLiteral("opening")
                                                : QStringLiteral("closing"));
    return Next(questionAnswers, Answer::Cancel);
  }
  void Tell(Notice notice, const QString& words, bool busy) override {
    told.push_back({notice, words, busy});
  }

 private:
  void OpenStep() {
    if (stepOpen) return;
    stepOpen = true;
    ++buildStep;
  }
  template <typename T>
  static T Next(std::deque<T>& script, T cancelled) {
    if (script.empty()) return cancelled;
    T answer = std::move(script.front());
    script.pop_front();
    return answer;
  }
};

// Plays nothing; says it started, passing over lines, and keeps the request.
class FakePlayer final : public vorandelix::host::Player {
 public:
  std::size_t startLine = 0;
  std::string list;
  vorandelix::host::PlayOutcome Play(const vorandelix::host::PlayRequest& request) override {
    startLine = request.startLine;
    list = request.list;
    vorandelix::host::PlayOutcome outcome;
    outcome.result = vorandelix::host::PlayOutcome::Result::Started;
    outcome.program = "viewer";
    outcome.skipped = 2;
    outcome.open = 1;
    return outcome;
  }
};

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

QString Q(const std::string& text) { return QString::fromStdString(text); }

SaveFileChoice Choice(const std::string& file, bool playlist = false, bool relative = false) {
  return {Q(file), playlist, relative};
}

// A small tree of pictures, a fake window open on it, and the controller
// serving the window.
struct Setup {
  Setup() {
    tree.File("own.jpg").File("a/one.jpg").File("a/two.jpg").File("b/three.jpg");
    window.folder = Q(tree.Root());
  }
  // A new list of the tree, with its lines.
  void Build() {
    controller.NewList();
    QVERIFY(!window.list.empty());
  }

  TreeBuilder tree;
  vorandelix::host::PosixFileSystem files;
  vorandelix::host::IcuCollator collator{"en"};
  FakeListWindow window;
  ListController controller{files, collator, window};
};

}  // namespace

class ListControllerTests : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(settings_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  }

  void saveListAsksForANameOnce_data();
  void saveListAsksForANameOnce();
  void saveAsWritesTheTypeChosen_data();
  void saveAsWritesTheTypeChosen();
  void undoAndRedoBringBackResultsAndFile();
  void openListReplacesTheListAsOneStep();
  void openListThatFailsChangesNothing();
  void openListAsksAboutChangesFirst();
  void mayLetTheListGo_data();
  void mayLetTheListGo();
  void playTellsWhyOrPlays_data();
  void playTellsWhyOrPlays();

 private:
  QTemporaryDir settings_;
};

void ListControllerTests::saveListAsksForANameOnce_data() {
  QTest::addColumn<QString>("answer");  // "" cancels; relative to the tree
  QTest::addColumn<bool>("written");
  QTest::newRow("named") << QStringLiteral("list.txt") << true;
  QTest::newRow("cancelled") << QString() << false;
  QTest::newRow("in a folder that is not there") << QStringLiteral("gone/list.txt") << false;
}

// The first Save List of a new list asks for a name in the folder being
// listed. A name given is written and becomes the list's: the list is saved,
// and the next Save List asks nothing. Cancelled, or failed, the list stays
// unsaved; a failure is told, a cancel is not.
void ListControllerTests::saveListAsksForANameOnce() {
  QFETCH(QString, answer);
  QFETCH(bool, written);
  Setup s;
  s.Build();
  const std::string file = answer.isEmpty() ? std::string() : s.tree.Path(answer.toStdString());
  s.window.saveAnswers = {file.empty() ? std::optional<SaveFileChoice>() : Choice(file)};
  QSignalSpy saved(&s.controller, &ListController::ListSaved);

  QCOMPARE(s.controller.SaveList(), written);
  QCOMPARE(s.window.asked,
           QStringList{QStringLiteral("save in %1, relative 0").arg(Q(s.tree.Root()))});
  QCOMPARE(s.window.progressEnds, s.window.progressStarts);
  QVERIFY(!s.window.locked);
  if (written) {
    QCOMPARE(FileText(file), s.window.list);
    QVERIFY(!s.window.ListChanged());
    QCOMPARE(s.controller.SavedFile(), Q(file));
    QCOMPARE(saved.size(), 1);
    QVERIFY(s.window.told.empty());
    // The list has its file now.
    s.window.list += "/more.jpg\n";
    QVERIFY(s.controller.SaveList());
    QCOMPARE(s.window.asked.size(), 1);
    QCOMPARE(FileText(file), s.window.list);
    return;
  }
  QVERIFY(s.window.ListChanged());
  QVERIFY(s.controller.SavedFile().isEmpty());
  QCOMPARE(saved.size(), 0);
  if (file.empty()) {
    QVERIFY(s.window.told.empty());
    return;
  }
  QVERIFY(!std::filesystem::exists(file));
  QCOMPARE(s.window.told.size(), std::size_t{1});
  QCOMPARE(s.window.told[0].notice, Notice::SaveFailed);
  QVERIFY2(s.window.told[0].words.contains(Q(file)), qPrintable(s.window.told[0].words));
  QVERIFY(!s.window.told[0].busy);
}

void ListControllerTests::saveAsWritesTheTypeChosen_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("playlistType");
  QTest::addColumn<bool>("relativeTicked");
  QTest::addColumn<bool>("playlist");
  QTest::addColumn<bool>("relative");
  // A text file keeps full paths, and the box's choice is not kept for it.
  QTest::newRow("text file") << "list.txt" << false << true << false << false;
  QTest::newRow("named as a playlist") << "list.m3u8" << false << true << true << true;
  QTest::newRow("playlist type, full paths") << "show" << true << false << true << false;
}

// Save List As writes the type chosen in the dialog, or the one the name
// says; the playlist's relative paths as ticked. The next Save List As
// starts with the box as the last playlist left it.
void ListControllerTests::saveAsWritesTheTypeChosen() {
  QFETCH(QString, name);
  QFETCH(bool, playlistType);
  QFETCH(bool, relativeTicked);
  QFETCH(bool, playlist);
  QFETCH(bool, relative);
  Setup s;
  s.Build();
  const std::string file = s.tree.Path(name.toStdString());
  s.window.saveAnswers = {Choice(file, playlistType, relativeTicked)};

  QVERIFY(s.controller.SaveListAs());
  const std::string text = FileText(file);
  QCOMPARE(text.starts_with("#EXTM3U"), playlist);
  QCOMPARE(text.find(s.tree.Root()) == std::string::npos, relative);
  QVERIFY(text.find("one.jpg") != std::string::npos);
  QCOMPARE(s.controller.SavedFile(), Q(file));

  s.controller.SaveListAs();
  QCOMPARE(s.window.asked.size(), 2);
  QCOMPARE(s.window.asked[1],
           QStringLiteral("save in %1, relative %2").arg(Q(s.tree.Root())).arg(relative ? 1 : 0));
}

// Each build is a step of the list's undo history: Undo of it brings back
// what Results showed before it and the file the list had (Save List
// writes there again), Redo what it showed after it.
void ListControllerTests::undoAndRedoBringBackResultsAndFile() {
  Setup s;
  s.window.oneLevel = false;
  s.Build();
  const ResultsShown first = s.window.results;
  QCOMPARE(first.figures, QStringLiteral("1"));
  const std::string file = s.tree.Path("first.txt");
  s.window.saveAnswers = {Choice(file)};
  QVERIFY(s.controller.SaveList());

  s.window.oneLevel = true;
  QSignalSpy fileChanged(&s.controller, &ListController::ListFileChanged);
  s.Build();
  const ResultsShown second = s.window.results;
  QCOMPARE(second.figures, QStringLiteral("4"));
  QCOMPARE(s.window.buildStep, 2);
  QVERIFY(s.controller.SavedFile().isEmpty());
  QCOMPARE(fileChanged.size(), 1);

  s.controller.BuildStepUndone(2);
  QCOMPARE(s.window.results, first);
  QCOMPARE(s.controller.SavedFile(), Q(file));
  QCOMPARE(fileChanged.size(), 2);

  s.controller.BuildStepRedone(2);
  QCOMPARE(s.window.results, second);
  QVERIFY(s.controller.SavedFile().isEmpty());
  QCOMPARE(fileChanged.size(), 3);

  // A step no build made (the user's own edit) changes nothing.
  s.controller.BuildStepUndone(7);
  QCOMPARE(s.window.results, second);
}

// Open List asks for a file where the list's file is, or else in the folder
// listed, and puts the file's list in place of the one shown as one step:
// the list is then the file's, saved, and Results counts only its lines.
// Undo brings back the list before, with its figures and without a file.
void ListControllerTests::openListReplacesTheListAsOneStep() {
  Setup s;
  s.Build();
  const ResultsShown built = s.window.results;
  s.window.MarkListSaved();
  s.tree.File("lists/saved.txt", "/p/a.jpg\n/p/b.jpg\n");
  const std::string file = s.tree.Path("lists/saved.txt");
  s.window.openAnswers = {Q(file)};
  QSignalSpy fileChanged(&s.controller, &ListController::ListFileChanged);
  const int replacedBefore = s.window.replaced;

  s.controller.OpenList();
  QCOMPARE(s.window.asked, QStringList{QStringLiteral("open in %1").arg(Q(s.tree.Root()))});
  QCOMPARE(s.window.list, std::string("/p/a.jpg\n/p/b.jpg\n"));
  QCOMPARE(s.window.replaced, replacedBefore + 1);
  QCOMPARE(s.window.buildStep, 2);
  QVERIFY(!s.window.stepOpen);
  QVERIFY(!s.window.ListChanged());
  QVERIFY(!s.window.locked);
  QCOMPARE(s.window.results, ResultsShown{});
  QCOMPARE(s.controller.SavedFile(), Q(file));
  QCOMPARE(fileChanged.size(), 1);
  QVERIFY(s.window.told.empty());

  s.controller.BuildStepUndone(2);
  QCOMPARE(s.window.results, built);
  QVERIFY(s.controller.SavedFile().isEmpty());

  // The next Open List starts where the list's file is.
  s.controller.BuildStepRedone(2);
  s.controller.OpenList();
  QCOMPARE(s.window.asked.size(), 2);
  QCOMPARE(s.window.asked[1], QStringLiteral("open in %1").arg(Q(s.tree.Path("lists"))));
}

// A file that is not a list is told about, and the list, its file and its
// step stay as they were; a cancelled dialog does nothing at all.
void ListControllerTests::openListThatFailsChangesNothing() {
  Setup s;
  s.Build();
  s.window.MarkListSaved();
  const std::string list = s.window.list;
  s.tree.File("binary.txt", std::string_view("a\0b", 3));
  s.window.openAnswers = {Q(s.tree.Path("binary.txt")), QString()};

  s.controller.OpenList();
  QCOMPARE(s.window.list, list);
  QCOMPARE(s.window.buildStep, 1);
  QVERIFY(s.controller.SavedFile().isEmpty());
  QCOMPARE(s.window.told.size(), std::size_t{1});
  QCOMPARE(s.window.told[0].notice, Notice::OpenFailed);
  QCOMPARE(s.window.progressEnds, s.window.progressStarts);

  s.controller.OpenList();
  QCOMPARE(s.window.asked.size(), 2);
  QCOMPARE(s.window.list, list);
  QCOMPARE(s.window.told.size(), std::size_t{1});
}

void ListControllerTests::mayLetTheListGo_data() {
  QTest::addColumn<bool>("changed");
  QTest::addColumn<bool>("emptied");
  QTest::addColumn<int>("answer");
  QTest::addColumn<bool>("nameGiven");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("mayGo");
  QTest::addColumn<bool>("written");
  const int save = static_cast<int>(Answer::Save);
  const int discard = static_cast<int>(Answer::Discard);
  const int cancel = static_cast<int>(Answer::Cancel);
  QTest::newRow("saved list") << false << false << cancel << false << false << true << false;
  // Nothing is lost with a list the user emptied.
  QTest::newRow("emptied list") << true << true << cancel << false << false << true << false;
  QTest::newRow("save") << true << false << save << true << true << true << true;
  QTest::newRow("save, name cancelled")
      << true << false << save << false << true << false << false;
  QTest::newRow("discard") << true << false << discard << false << true << true << false;
  QTest::newRow("cancel") << true << false << cancel << false << true << false << false;
}

// A list with changes not saved goes only once the user has said so: after
// it was saved, or to discard it. A saved list goes without a question.
void ListControllerTests::mayLetTheListGo() {
  QFETCH(bool, changed);
  QFETCH(bool, emptied);
  QFETCH(int, answer);
  QFETCH(bool, nameGiven);
  QFETCH(bool, asked);
  QFETCH(bool, mayGo);
  QFETCH(bool, written);
  Setup s;
  s.Build();
  if (!changed || emptied) s.window.MarkListSaved();
  if (emptied) s.window.list.clear();
  s.window.questionAnswers = {static_cast<Answer>(answer)};
  const std::string file = s.tree.Path("kept.txt");
  if (nameGiven) s.window.saveAnswers = {Choice(file)};

  QCOMPARE(s.controller.MayLetListGo(ListGoes::Closing), mayGo);
  QCOMPARE(s.window.asked.value(0) == QStringLiteral("save changes for closing"), asked);
  QCOMPARE(std::filesystem::exists(file), written);
  QCOMPARE(s.window.ListChanged(), changed && !written);
}

// Open List asks about changes not saved before it asks for a file:
// Cancel keeps the list, and no file is asked for.
void ListControllerTests::openListAsksAboutChangesFirst() {
  Setup s;
  s.Build();
  const std::string list = s.window.list;
  s.window.questionAnswers = {Answer::Cancel};

  s.controller.OpenList();
  QCOMPARE(s.window.asked, QStringList{QStringLiteral("save changes for opening")});
  QCOMPARE(s.window.list, list);
  QCOMPARE(s.window.progressStarts, 1);
}

void ListControllerTests::playTellsWhyOrPlays_data() {
  QTest::addColumn<bool>("emptyList");
  QTest::addColumn<bool>("withPlayer");
  QTest::addColumn<int>("notice");
  QTest::addColumn<QString>("words");
  QTest::newRow("no player") << false << false << static_cast<int>(Notice::Play)
                             << QStringLiteral("Playing the list is not available");
  QTest::newRow("empty list") << true << true << static_cast<int>(Notice::Play)
                              << QStringLiteral("The list is empty");
  QTest::newRow("started, passing over lines")
      << false << true << static_cast<int>(Notice::PlaySkipped) << QStringLiteral("viewer");
}

// Play List plays the list as shown from the caret's line; when it cannot
// it says why, and what a show that started passes over is said beside it.
void ListControllerTests::playTellsWhyOrPlays() {
  QFETCH(bool, emptyList);
  QFETCH(bool, withPlayer);
  QFETCH(int, notice);
  QFETCH(QString, words);
  Setup s;
  FakePlayer player;
  if (withPlayer) s.controller.SetPlayer(&player);
  if (!emptyList) s.window.list = "/p/a.jpg\n/p/b.jpg\n/p/c.mp4\n";
  s.window.caretLine = 1;

  s.controller.PlayList();
  QCOMPARE(s.window.told.size(), std::size_t{1});
  QCOMPARE(static_cast<int>(s.window.told[0].notice), notice);
  QVERIFY2(s.window.told[0].words.contains(words), qPrintable(s.window.told[0].words));
  const bool started = static_cast<Notice>(notice) == Notice::PlaySkipped;
  QCOMPARE(s.window.playing, started ? QStringLiteral("Playing in viewer") : QString());
  if (started) {
    QCOMPARE(player.startLine, std::size_t{1});
    QCOMPARE(player.list, s.window.list);
  }
}

VORANDELIX_WINDOW_TESTS(ListControllerTests)

#include "ListControllerTests.moc"
