// The words the user reads: a build's report, Help and About, why Play List
// did not play, and the language of the windows.

#include <QDialog>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

#include <cerrno>

#include "WindowTestRunner.h"
#include "WindowTestSupport.h"
#include "windows/BuildWords.h"
#include "windows/HelpAbout.h"
#include "windows/Language.h"
#include "windows/PlayWords.h"

using namespace vorandelix::testing;

class WordsTests : public QObject {
  Q_OBJECT

 private slots:
  void reportsInWords();
  void helpAndAbout();
  void helpExampleInTheHomeFolder_data();
  void helpExampleInTheHomeFolder();
  void aboutVersion();
  void language_data();
  void language();
  void playListSaysWhyItDidNotPlay_data();
  void playListSaysWhyItDidNotPlay();
};

// Help is a page to read beside the window: what the program does, with
// the example in the user's home folder and this system's viewers, how a
// list is made (what "*" and "?" mean), the preview, Find, Play List, how
// to play a saved list without feh writing it back, and the keys. Enter
// closes it. It used to be a short box that named none of that.
void WordsTests::helpAndAbout() {
  const QByteArray home = qgetenv("HOME");
  qputenv("HOME", "/home/alex");
  FakeSetup setup(1, 1);
  Press(&setup.window, Qt::Key_F1);
  qputenv("HOME", home);
  auto* help = setup.window.findChild<QDialog*>(QStringLiteral("msgHelp"));
  QVERIFY(help != nullptr);
  QVERIFY(help->isVisible());
  QCOMPARE(help->windowTitle(), QStringLiteral("Vorandelix help"));
  const QString shown = help->findChild<QTextBrowser*>(QStringLiteral("txtHelp"))->toPlainText();
  QString page = shown;
  page.remove(QChar(0x2060)).replace(QChar(0x00A0), QLatin1Char(' '));
  for (const char* words :
       {"if you select /home/alex/parent and tell Vorandelix to scan sub-folders one level deep, "
        "it lists all the files from /home/alex/parent/child1/, /home/alex/parent/child2/",
        "* stands for any number of characters, ? for exactly one",
        "*.jpg;*.png", "the preview shows the picture on the caret's line",
        "the first of feh, nsxiv and mpv that is installed, from the caret's line", "feh -f - < list.txt",
        "mpv --playlist=list.txt", "F5\nNew List", "F9\nPlay List from the caret's line", "Shift+F9\nPlay List from the top", "Ctrl+O\nOpen List", "an M3U8 playlist", "Ctrl+F\nFind",
        "Shift+F3\nFind Previous"}) {
    QVERIFY2(page.contains(QString::fromUtf8(words)), qPrintable(QStringLiteral("lacks: ") + words + "\n" + page.right(600)));
  }
  // Paths and commands are never broken at a slash or a space.
  QVERIFY(shown.contains(QStringLiteral("/\u2060home/\u2060alex/\u2060parent")));
  QVERIFY(help->findChild<QTextBrowser*>()->document()->toRawText().contains(
      QStringLiteral("mpv\u00A0-\u2060-\u2060playlist=list.txt")));
  // F1 again brings the open page forward rather than opening another.
  Press(help, Qt::Key_Return);
  QTRY_VERIFY(setup.window.findChild<QDialog*>(QStringLiteral("msgHelp")) == nullptr);

  ModalAnswerer answerer;
  Press(&setup.window, Qt::Key_F2);
  QCOMPARE(answerer.shown.size(), std::size_t{1});
  const Shown& box = answerer.shown[0];
  QCOMPARE(box.kind, QStringLiteral("message"));
  QCOMPARE(box.title, QStringLiteral("About Vorandelix"));
  QCOMPARE(box.text, QStringLiteral("Vorandelix\nVersion 1.00\n\nQuenthorp\nJanuary 1999\n"
                                    "https://www.quenthorp.example/\n\n"
                                    "Free software under the GNU General Public License, "
                                    "version 3 or later."));
  QCOMPARE(box.icon, QMessageBox::Information);
  QCOMPARE(box.buttons, QStringList{QStringLiteral("OK")});
}

// The example folder is the home folder's "parent", however HOME is written.
void WordsTests::helpExampleInTheHomeFolder_data() {
  QTest::addColumn<QByteArray>("home");  // empty: HOME is not set
  QTest::addColumn<QString>("parent");
  QTest::newRow("home") << QByteArray("/home/alex") << "/home/alex/parent";
  QTest::newRow("trailing slash") << QByteArray("/home/alex/") << "/home/alex/parent";
  QTest::newRow("root's home is /") << QByteArray("/") << "/parent";
  QTest::newRow("not set") << QByteArray() << "~/parent";
}

void WordsTests::helpExampleInTheHomeFolder() {
  QFETCH(QByteArray, home);
  QFETCH(QString, parent);
  const QByteArray saved = qgetenv("HOME");
  if (home.isEmpty()) {
    qunsetenv("HOME");
  } else {
    qputenv("HOME", home);
  }
  QTextDocument page;
  page.setHtml(vorandelix::windows::HelpPage());
  qputenv("HOME", saved);
  QString text = page.toPlainText();
  text.remove(QChar(0x2060));
  QVERIFY2(text.contains(QStringLiteral("if you select %1 and tell").arg(parent)), qPrintable(text));
  QVERIFY2(text.contains(QStringLiteral("from %1/child1/, %1/child2/ and").arg(parent)),
           qPrintable(text));
}

void WordsTests::aboutVersion() {
  // The revision runs on after the minor number.
  QVERIFY(vorandelix::windows::AboutText(1, 2, 5).contains(QStringLiteral("\nVersion 1.25\n")));
  QVERIFY(vorandelix::windows::AboutText(2, 10, 3).contains(QStringLiteral("\nVersion 2.103\n")));
}

// The windows in the language of the locale, Qt's standard buttons too; a
// language without a translation of the program's own keeps its English.
void WordsTests::language_data() {
  QTest::addColumn<QString>("locale");
  QTest::addColumn<bool>("translated");
  QTest::addColumn<QString>("newList");     // the New List button
  QTest::addColumn<QString>("fileMenu");
  QTest::addColumn<QString>("helpTitle");
  QTest::addColumn<QString>("cancel");      // Qt's own Cancel button
  QTest::newRow("German") << "de_DE" << true << "&Neue Liste" << "&Datei" << "Hilfe zu Vorandelix"
                          << "Abbrechen";
  QTest::newRow("German of Austria") << "de_AT" << true << "&Neue Liste" << "&Datei"
                                     << "Hilfe zu Vorandelix" << "Abbrechen";
  QTest::newRow("English") << "en_GB" << false << "&New List" << "&File" << "Vorandelix help"
                           << "Cancel";
  QTest::newRow("French: Qt's only") << "fr_FR" << false << "&New List" << "&File"
                                     << "Vorandelix help" << "Annuler";
  QTest::newRow("C") << "C" << false << "&New List" << "&File" << "Vorandelix help" << "Cancel";
}

void WordsTests::language() {
  QFETCH(QString, locale);
  QFETCH(bool, translated);
  QFETCH(QString, newList);
  QFETCH(QString, fileMenu);
  QFETCH(QString, helpTitle);
  QFETCH(QString, cancel);
  const vorandelix::windows::Language language{QLocale(locale)};
  QCOMPARE(language.Translated(), translated);
  FakeSetup setup(1, 1);
  const Ui ui(setup.window);
  QCOMPARE(ui.cmdProcess->text(), newList);
  QCOMPARE(ui.mnuFile->title(), fileMenu);
  QCOMPARE(vorandelix::windows::HelpTitle(), helpTitle);
  QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
}

// What the engine hands over, and the sentences the user reads.
void WordsTests::reportsInWords() {
  using namespace vorandelix::engine;
  using vorandelix::windows::BuildWords;
  const auto report = [](BuildEnd end, BuildFailure failure = BuildFailure::None) {
    BuildReport r;
    r.end = end;
    r.failure = failure;
    r.folder = "/photos/2024";
    r.fileCount = 12;
    r.foldersProcessed = 3;
    r.foldersToList = 7;
    return r;
  };
  // A build that listed no file: the folders it had to list, those left
  // out by name, and the folder's own files that match.
  const auto empty = [&](std::int64_t toList, std::int64_t leftOut, std::int64_t ownMatches) {
    BuildReport r = report(BuildEnd::Finished);
    r.fileCount = 0;
    r.foldersProcessed = toList;
    r.foldersToList = toList;
    r.foldersLeftOut = leftOut;
    r.startFolderMatches = ownMatches;
    return r;
  };
  // A build in an order by date: the files placed by their modification
  // time, and those with no date at all.
  const auto dated = [&](std::int64_t byModified, std::int64_t withoutDate) {
    BuildReport r = report(BuildEnd::Finished);
    r.placedByModified = byModified;
    r.withoutDate = withoutDate;
    return r;
  };
  struct {
    const char* name;
    BuildReport report;
    QString statistics, problems;
  } cases[] = {
      {"finished", report(BuildEnd::Finished), "List contains 12 files\nProcessed 3 folders", ""},
      {"stopped in the listing", report(BuildEnd::StoppedInListing),
       "List contains 12 files\nProcessed 3 folders",
       "Stopped after 3 of 7 folders: the folders after them were not listed."},
      {"unreadable folders and a name left out", [&] {
         BuildReport r = report(BuildEnd::Finished);
         r.unreadable = {{"/photos/a", std::make_error_code(std::errc::permission_denied)},
                         {"/photos/b", std::make_error_code(std::errc::io_error)}};
         r.namesLeftOut = 1;
         return r;
       }(),
       "List contains 12 files\nProcessed 3 folders\nSkipped 2 folders that could not be read\n"
       "Left out 1 name that cannot be a list line",
       "Could not read /photos/a: permission denied.\n"
       "Could not read /photos/b: the disk could not be read or written.\n"
       "Left out 1 files and folders whose names contain a line break or are not valid "
       "UTF-8 text: a list line cannot hold them."},
      {"one folder already listed", [&] {
         BuildReport r = report(BuildEnd::Finished);
         r.alreadyListed = {"/photos/link"};
         return r;
       }(),
       "List contains 12 files\nProcessed 3 folders\n"
       "Left out 1 folder already listed under another path",
       "Left out /photos/link: it leads to a folder that is listed under another path, "
       "and a folder is listed once."},
      {"two folders already listed", [&] {
         BuildReport r = report(BuildEnd::Finished);
         r.alreadyListed = {"/photos/link", "/photos/mount"};
         return r;
       }(),
       "List contains 12 files\nProcessed 3 folders\n"
       "Left out 2 folders already listed under another path",
       "Left out 2 folders, such as /photos/link: each leads to a folder that is listed "
       "under another path, and a folder is listed once."},
      {"start folder unreadable", [&] {
         BuildReport r = report(BuildEnd::Refused, BuildFailure::FolderUnreadable);
         r.error = std::make_error_code(std::errc::permission_denied);
         return r;
       }(),
       "", "Could not read the folder /photos/2024: permission denied."},
      {"start is not a folder", report(BuildEnd::Refused, BuildFailure::NotAFolder), "",
       "Could not read the folder /photos/2024: it is not a folder."},
      {"pattern with a separator", [&] {
         BuildReport r = report(BuildEnd::Refused, BuildFailure::PatternRefused);
         r.pattern = "pics/*.jpg";
         r.patternProblem = PatternProblem::HasSeparator;
         return r;
       }(),
       "",
       "The file pattern \"pics/*.jpg\" contains a folder separator. A pattern names "
       "files in each folder, such as *.jpg, never a path."},
      {"leave-out names with a separator", [&] {
         BuildReport r = report(BuildEnd::Refused, BuildFailure::LeaveOutRefused);
         r.pattern = "@eaDir;2024/@eaDir";
         r.patternProblem = PatternProblem::HasSeparator;
         return r;
       }(),
       "",
       "The folders to leave out, \"@eaDir;2024/@eaDir\", name a path. Name folders such as "
       "@eaDir, several separated by semicolons, never a path."},
      {"folders left out by name", [&] {
         BuildReport r = report(BuildEnd::Finished);
         r.foldersLeftOut = 2;
         return r;
       }(),
       "List contains 12 files\nProcessed 3 folders\nLeft out 2 folders by their names",
       "Left out 2 folders whose names are among the folders to leave out: they were neither "
       "listed nor entered."},
      // Files without dates, counted in each language's plural forms.
      {"one file without a date taken, three without any", dated(1, 3),
       "List contains 12 files\nProcessed 3 folders\n"
       "1 file had no date taken: placed by its modification time\n"
       "3 files had no date at all: placed last",
       ""},
      {"two files without a date taken, one without any", dated(2, 1),
       "List contains 12 files\nProcessed 3 folders\n"
       "2 files had no date taken: placed by their modification times\n"
       "1 file had no date at all: placed last",
       ""},
      // An empty list says why: "Day 3" with 12 pictures and Parent Folder
      // not ticked said "List contains 0 files" and nothing more.
      {"empty, the folder's own files match", empty(0, 0, 12), "List contains 0 files\nProcessed 0 folders",
       "The list is empty, but 12 of the folder's own files match: tick Parent Folder to list "
       "them."},
      {"empty, every folder left out", empty(0, 1, 0), "",
       "Left out 1 folder whose name is among the folders to leave out: it was neither "
       "listed nor entered.\nThe list is empty: every folder at the chosen levels was left out "
       "by its name."},
      {"empty, no sub-folders", empty(0, 0, 0), "",
       "The list is empty: /photos/2024 has no sub-folders at the chosen levels, and Parent "
       "Folder is not ticked."},
      {"empty, no file matches", empty(3, 0, 0), "",
       "The list is empty: no file in the folders read matches the file pattern."},
  };
  for (const auto& c : cases) {
    const CaseName row(c.name);
    if (!c.statistics.isEmpty()) QCOMPARE(BuildWords::Statistics(c.report), c.statistics);
    QCOMPARE(BuildWords::Problems(c.report).join(QLatin1Char('\n')), c.problems);
  }

  // A code with no words of the program's own is named with the system's
  // message, which keeps no full stop of its own before the sentence's.
  const MessageCategory removed("The medium was removed.");
  QCOMPARE(BuildWords::SaveFailed({false, "/media/usb/list.txt", {21, removed}}),
           QStringLiteral("Could not save the list to /media/usb/list.txt: error 21: The medium "
                          "was removed."));
  QCOMPARE(BuildWords::SaveFailed({false, "/media/usb/list.txt", vorandelix::host::Problem::FolderMissing}),
           QStringLiteral("Could not save the list to /media/usb/list.txt: the folder it goes "
                          "into does not exist."));
  QCOMPARE(BuildWords::SaveFailed({false, "/media/usb/list.txt",
                                   std::make_error_code(std::errc::no_space_on_device)}),
           QStringLiteral("Could not save the list to /media/usb/list.txt: the disk is full."));
  // A file written in place that could not be given its old contents back:
  // the user learns where the old list is.
  vorandelix::engine::SaveFailure damaged{false, "/media/usb/list.txt",
                                          std::make_error_code(std::errc::io_error)};
  damaged.keptCopy = "/media/usb/.list.txt.vorandelix-safe-a1B2c3";
  QCOMPARE(BuildWords::SaveFailed(damaged),
           QStringLiteral("Could not save the list to /media/usb/list.txt: the disk could not "
                          "be read or written. The file may be damaged; its old contents are "
                          "kept in /media/usb/.list.txt.vorandelix-safe-a1B2c3."));
  QCOMPARE(BuildWords::SaveFailed({true, "/media/usb/list.txt", {}}),
           QStringLiteral("The list is still being built. Save it once the build has ended."));
  QCOMPARE(BuildWords::Progress({BuildPhase::Listing, "/photos/b", 2, 7}),
           QStringLiteral("Adding files from directory 2 of 7\n/photos/b"));
}

// What the window says after Play List, in the program's own words.
void WordsTests::playListSaysWhyItDidNotPlay_data() {
  using vorandelix::host::PlayOutcome;
  QTest::addColumn<int>("result");
  QTest::addColumn<QString>("program");
  QTest::addColumn<int>("error");
  QTest::addColumn<QString>("copyFolder");
  QTest::addColumn<QString>("words");
  QTest::newRow("playing") << int(PlayOutcome::Result::Started) << "feh" << 0 << "" << "";
  QTest::newRow("not started") << int(PlayOutcome::Result::Failed) << "feh" << int(EACCES) << ""
                               << "feh could not be started to play the list: permission "
                                  "denied.";
  QTest::newRow("not copied") << int(PlayOutcome::Result::Failed) << "" << int(ENOSPC) << ""
                              << "The list could not be played: the disk is full.";
  // A missing TMPDIR used to be blamed on the player.
  QTest::newRow("no folder for the copy")
      << int(PlayOutcome::Result::Failed) << "" << int(ENOENT) << "/no/tmp"
      << "The list could not be played: no copy of it could be written to the folder for "
         "temporary files, /no/tmp: no such file or folder.";
}

void WordsTests::playListSaysWhyItDidNotPlay() {
  QFETCH(int, result);
  QFETCH(QString, program);
  QFETCH(int, error);
  QFETCH(QString, copyFolder);
  QFETCH(QString, words);
  vorandelix::host::PlayOutcome outcome;
  outcome.result = static_cast<vorandelix::host::PlayOutcome::Result>(result);
  outcome.program = program.toStdString();
  if (error != 0) outcome.error = {error, std::generic_category()};
  outcome.copyFolder = copyFolder.toStdString();
  QCOMPARE(vorandelix::windows::PlayWords(outcome), words);
}

VORANDELIX_WINDOW_TESTS(WordsTests)
#include "WordsTests.moc"
