// The Order box and the seed of a shuffle, and the settings the window
// keeps from one run to the next.

#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <map>

#include "WindowTestRunner.h"
#include "WindowTestSupport.h"
#include "engine/ListOrder.h"

using namespace vorandelix;
using namespace vorandelix::testing;
using windows::frmVorandelix;

namespace {

// Dates by path, for the pictures of a test's tree.
class FakeDates final : public host::PictureDates {
 public:
  // Pictures keyed by their full path, as tree.Path gives it; a path not in the map has no entry
  // here.
  std::map<std::string, host::TakenDate> dates;
  host::TakenDate DateTaken(const std::string& path) override {
    const auto found = dates.find(path);
    // A path not in the map gets a default-constructed TakenDate, so the window sees a picture
    // with no date rather than a failure.
    return found == dates.end() ? host::TakenDate{} : found->second;
  }
};

// Predicts a shuffled list: the lines are copied into a vector, reordered in place by
// engine::ShuffleBySeed with the given seed, and turned back into a list. The tests expect the
// window's shuffled build to equal this for the same seed and the same by-name input.
QStringList Shuffled(QStringList lines, std::uint64_t seed) {
  std::vector<QString> items(lines.begin(), lines.end());
  engine::ShuffleBySeed(items, seed);
  return QStringList(items.begin(), items.end());
}

// The store the window's remembered settings are read from and written to in these tests, under
// the user scope that initTestCase redirects.
QSettings ProgramSettings() {
  return QSettings(QStringLiteral("Vorandelix"), QStringLiteral("Vorandelix"));
}

}  // namespace

class OrderSettingsTests : public QObject {
  Q_OBJECT

 private slots:
  // Points user-scope native settings into the temporary folder, so no test reads or overwrites
  // the settings of whoever runs it.
  void initTestCase() {
    QVERIFY(settings_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
  }
  // Clears the store before each test, so settings one test leaves behind never reach the next;
  // each test starts as a first run.
  void init() { ProgramSettings().clear(); }

  void orderChosenByKeys();
  void seedTypedOrDrawn();
  void firstRunLooksAsDesigned();
  void settingsComeBack();
  void folderGoneOrGiven();

 private:
  // Lives as long as the test object, so the path given to QSettings::setPath stays valid for
  // every test.
  QTemporaryDir settings_;
};

// Alt+O reaches the Order box, and the arrow keys choose; a build lists in
// the order chosen, and the seed box is for a shuffle only.
void OrderSettingsTests::orderChosenByKeys() {
  FixtureTree tree({"a/late.jpg", "a/early.jpg", "b/middle.jpg"});
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  auto dates = std::make_shared<FakeDates>();
  dates->dates = {{tree.Path("a/late.jpg").toStdString(), {host::TakenDate::Source::Taken, 300}},
                  {tree.Path("a/early.jpg").toStdString(), {host::TakenDate::Source::Taken, 100}},
                  {tree.Path("b/middle.jpg").toStdString(),
                   {host::TakenDate::Source::Modified, 200}}};
  w.SetPictureDates(dates);
  auto* order = Ui::Find<QComboBox>(w, "cmbOrder");
  auto* seed = Ui::Find<QLineEdit>(w, "txtSeed");
  QCOMPARE(order->currentText(), QStringLiteral("By name"));
  QVERIFY(!seed->isEnabled());

  // With taken dates early 100, middle 200 (a modified date) and late 300: by date gives early,
  // middle, late; folder by folder keeps a's two pictures together (early 100, late 300) before
  // b's middle, even though middle's 200 falls between them.
  const struct {
    const char* name;
    int downs;
    QStringList expected;
  } cases[] = {
      {"by name", 0, {"a/early.jpg", "a/late.jpg", "b/middle.jpg"}},
      {"by date taken", 1, {"a/early.jpg", "b/middle.jpg", "a/late.jpg"}},
      {"by date taken, folder by folder", 2, {"a/early.jpg", "a/late.jpg", "b/middle.jpg"}},
  };
  for (const auto& c : cases) {
    Press(&w, Qt::Key_O, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), order);
    // Home first puts the box back on its first entry, so the count of Down presses picks the
    // entry whatever the previous case chose.
    Press(&w, Qt::Key_Home);
    for (int i = 0; i < c.downs; ++i) Press(&w, Qt::Key_Down);
    Press(&w, Qt::Key_F5);
    QStringList expected;
    for (const QString& file : c.expected) expected << tree.Path(qPrintable(file));
    QVERIFY2(SameLines(Lines(ui.rtxList), expected), c.name);
    QVERIFY2(!seed->isEnabled(), c.name);
  }
  Press(&w, Qt::Key_O, Qt::AltModifier);
  // End takes the last entry, Shuffled, the only one that enables the seed box.
  Press(&w, Qt::Key_End);
  QCOMPARE(order->currentText(), QStringLiteral("Shuffled"));
  QVERIFY(seed->isEnabled());
}

// A typed seed shuffles the same way every time; an empty box draws one for
// each build, which Results shows, and which typed in gives that list back.
void OrderSettingsTests::seedTypedOrDrawn() {
  QStringList files;
  // Two-digit zero-padded names ("p/00.jpg" to "p/11.jpg") keep the by-name order the same as the
  // numeric order.
  for (int i = 0; i < 12; ++i) files << QStringLiteral("p/%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
  FixtureTree tree(files);
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  auto* order = Ui::Find<QComboBox>(w, "cmbOrder");
  auto* seed = Ui::Find<QLineEdit>(w, "txtSeed");
  // A first build by name gives the input that Shuffled needs to predict each shuffled list.
  Press(&w, Qt::Key_F5);
  const QStringList byName = Lines(ui.rtxList);
  QCOMPARE(byName.size(), 12);

  order->setCurrentIndex(order->findText(QStringLiteral("Shuffled")));
  Focus(seed);
  // The seed box refuses the letter, so "12x34" typed key by key leaves "1234".
  QTest::keyClicks(seed, QStringLiteral("12x34"));  // a letter is not taken
  QCOMPARE(seed->text(), QStringLiteral("1234"));
  Press(&w, Qt::Key_F5);
  QVERIFY(SameLines(Lines(ui.rtxList), Shuffled(byName, 1234)));
  QVERIFY2(ui.lblStats->text().contains(QStringLiteral("Shuffled with seed 1234")),
           qPrintable(ui.lblStats->text()));

  // With the box empty, each build draws its own seed; the box stays empty and only the stats line
  // tells the number.
  seed->clear();
  Press(&w, Qt::Key_F5);
  const QStringList drawn = Lines(ui.rtxList);
  const QRegularExpression said(QStringLiteral("Shuffled with seed (\\d+)"));
  const QRegularExpressionMatch match = said.match(ui.lblStats->text());
  QVERIFY2(match.hasMatch(), qPrintable(ui.lblStats->text()));
  QVERIFY(seed->text().isEmpty());
  // The number read back from the stats line, fed to the same shuffle, must give exactly the drawn
  // list.
  QVERIFY(SameLines(drawn, Shuffled(byName, match.captured(1).toULongLong())));
}

void OrderSettingsTests::firstRunLooksAsDesigned() {
  FixtureTree tree;
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  const QSize size = w.size();
  w.RememberSettings();
  // Lets any events queued by RememberSettings run before the window is compared with its
  // defaults.
  QCoreApplication::processEvents();
  QCOMPARE(w.OpenFolder(), tree.Root());
  QCOMPARE(w.size(), size);
  QVERIFY(ui.chkInclude1Level->isChecked());
  QVERIFY(!ui.chkIncludeParent->isChecked() && !ui.chkInclude2Level->isChecked() &&
          !ui.chkInclude3Level->isChecked() && !ui.chkIncludeSubdirectories->isChecked());
  QCOMPARE(ui.cmbFileType->currentText(), QStringLiteral("*.jpg"));
  QCOMPARE(Ui::Find<QComboBox>(w, "cmbOrder")->currentText(), QStringLiteral("By name"));
  QVERIFY(Ui::Find<QLineEdit>(w, "txtSeed")->text().isEmpty());
  QVERIFY(Ui::Find<QLineEdit>(w, "txtLeaveOut")->text().startsWith(QStringLiteral("@eaDir")));
}

// Closed with its settings changed, the window opens with them the next
// time.
void OrderSettingsTests::settingsComeBack() {
  FixtureTree tree;
  QSize size;
  QList<int> split;
  {
    // The first window lives only in this block; closing it is what is expected to write the
    // settings the second window reads.
    RealSetup setup(tree);
    frmVorandelix& w = *setup.window;
    const Ui ui(w);
    w.RememberSettings();
    QVERIFY(w.OpenFolder(tree.Path("a")));
    ui.chkIncludeParent->setChecked(true);
    ui.chkIncludeSubdirectories->setChecked(true);
    ui.chkInclude2Level->setChecked(false);
    ui.cmbFileType->setCurrentIndex(0);  // the preset "Pictures"
    auto* order = Ui::Find<QComboBox>(w, "cmbOrder");
    order->setCurrentIndex(order->findText(QStringLiteral("Shuffled")));
    Ui::Find<QLineEdit>(w, "txtSeed")->setText(QStringLiteral("77"));
    Ui::Find<QLineEdit>(w, "txtLeaveOut")->setText(QStringLiteral("thumbs;@eaDir"));
    w.resize(w.size() + QSize(40, 30));
    size = w.size();
    // Moves 20 pixels from the second pane to the first, so the total width is unchanged and the
    // splitter accepts the sizes.
    ui.splList->setSizes({ui.splList->sizes()[0] + 20, ui.splList->sizes()[1] - 20});
    split = ui.splList->sizes();
    QVERIFY(w.close());
  }
  RealSetup setup(tree);
  frmVorandelix& w = *setup.window;
  const Ui ui(w);
  w.RememberSettings();
  // The folder is applied after RememberSettings returns, so the comparison is retried until it
  // arrives.
  QTRY_COMPARE(w.OpenFolder(), tree.Path("a"));
  QVERIFY(ui.chkIncludeParent->isChecked());
  QVERIFY(ui.chkInclude1Level->isChecked() && !ui.chkInclude2Level->isChecked() &&
          ui.chkInclude3Level->isChecked() && !ui.chkIncludeSubdirectories->isChecked());
  QCOMPARE(ui.cmbFileType->currentIndex(), 0);
  QCOMPARE(Ui::Find<QComboBox>(w, "cmbOrder")->currentText(), QStringLiteral("Shuffled"));
  QCOMPARE(Ui::Find<QLineEdit>(w, "txtSeed")->text(), QStringLiteral("77"));
  QVERIFY(Ui::Find<QLineEdit>(w, "txtSeed")->isEnabled());
  QCOMPARE(Ui::Find<QLineEdit>(w, "txtLeaveOut")->text(), QStringLiteral("thumbs;@eaDir"));
  QCOMPARE(w.size(), size);
  QCOMPARE(ui.splList->sizes(), split);

  // Values edited by hand into nonsense are left out.
  ProgramSettings().setValue(QStringLiteral("Build/Order"), QStringLiteral("sideways"));
  ProgramSettings().setValue(QStringLiteral("Build/Seed"), QStringLiteral("-5"));
  ProgramSettings().setValue(QStringLiteral("Build/Pattern"), QStringLiteral("a/b"));
  RealSetup again(tree);
  again.window->RememberSettings();
  QCOMPARE(Ui::Find<QComboBox>(*again.window, "cmbOrder")->currentText(),
           QStringLiteral("By name"));
  QVERIFY(Ui::Find<QLineEdit>(*again.window, "txtSeed")->text().isEmpty());
  QCOMPARE(Ui::Find<QComboBox>(*again.window, "cmbFileType")->currentText(),
           QStringLiteral("*.jpg"));
}

// A remembered folder that has gone leaves the window where it starts,
// saying nothing; a folder given on the command line wins over the one
// remembered.
void OrderSettingsTests::folderGoneOrGiven() {
  FixtureTree tree;
  // A remembered folder that was never created in the tree.
  ProgramSettings().setValue(QStringLiteral("Build/Folder"), tree.Path("gone"));
  {
    RealSetup setup(tree);
    ModalAnswerer answerer;
    // The spy is made before RememberSettings so the signal cannot be missed; waiting on it
    // ensures the check of the start folder has finished before the window is inspected.
    QSignalSpy checked(setup.window.get(), &windows::frmVorandelix::StartFolderChecked);
    setup.window->RememberSettings();
    QVERIFY(checked.wait());
    QCOMPARE(setup.window->OpenFolder(), tree.Root());
    // ModalAnswerer collects every modal box shown meanwhile; an empty list means the missing
    // remembered folder was passed over silently.
    QVERIFY(answerer.shown.empty());
  }
  ProgramSettings().setValue(QStringLiteral("Build/Folder"), tree.Path("a"));
  {
    RealSetup setup(tree);
    // The argument stands for a folder from the command line; it must win over the remembered
    // folder a.
    setup.window->RememberSettings(tree.Path("b"));
    QTRY_COMPARE(setup.window->OpenFolder(), tree.Path("b"));
  }
  {
    RealSetup setup(tree);
    ModalAnswerer answerer;
    setup.window->RememberSettings(tree.Path("nowhere"));
    // A folder named on the command line that does not exist, unlike a remembered one, produces
    // exactly one box that names the folder, and the window stays on the tree's root.
    QTRY_COMPARE(answerer.shown.size(), std::size_t{1});
    QVERIFY2(answerer.shown[0].text.startsWith(QStringLiteral("The folder \"") +
                                               tree.Path("nowhere")),
             qPrintable(answerer.shown[0].text));
    QCOMPARE(setup.window->OpenFolder(), tree.Root());
  }
}

VORANDELIX_WINDOW_TESTS(OrderSettingsTests)
#include "OrderSettingsTests.moc"
