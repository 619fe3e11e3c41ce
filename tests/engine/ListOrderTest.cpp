// Builds in each order, with the dates from a made-up source; and Stop
// while the dates are read.

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>

#include "EngineTest.h"
#include "engine/ListOrder.h"
#include "host/ReadAheadFileSystem.h"

namespace vorandelix::testing {
namespace {

using engine::ListOrder;
using host::TakenDate;
using ::testing::ElementsAreArray;

// Taken and Modified tag a seconds value with its source; the engine counts a Modified date as
// placedByModified, so A/a3.jpg is the 1 expected in those counts.
TakenDate Taken(std::int64_t seconds) { return {TakenDate::Source::Taken, seconds}; }
TakenDate Modified(std::int64_t seconds) { return {TakenDate::Source::Modified, seconds}; }

// Dates by path; a path it does not know has none.
class FakeDates final : public host::PictureDates {
 public:
  // Keyed by the full path from tree.Path, so a key must match exactly the path the engine asks
  // for.
  std::map<std::string, TakenDate> dates;
  // Counts every call; each case sets it to 0 and then expects 0 for the name order and one per
  // file, 6, for the date orders.
  std::atomic<int> asked{0};
  TakenDate DateTaken(const std::string& path) override {
    ++asked;
    const auto found = dates.find(path);
    // A path with no entry gives a default TakenDate, which the engine reports as withoutDate;
    // B/b2.jpg is that file.
    return found == dates.end() ? TakenDate{} : found->second;
  }
};

// --- Builds in each order ---------------------------------------------------

// Two folders of pictures, with their dates:
//   A/a1.jpg 300   A/a2.jpg 100   A/a3.jpg (modified) 200
//   B/b1.jpg 150   B/b2.jpg (none)  B/b3.jpg 50
class OrderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"A/a1.jpg", "A/a2.jpg", "A/a3.jpg", "B/b1.jpg", "B/b2.jpg",
                             "B/b3.jpg"}) {
      tree.File(name);
    }
    dates->dates = {{tree.Path("A/a1.jpg"), Taken(300)},    {tree.Path("A/a2.jpg"), Taken(100)},
                    {tree.Path("A/a3.jpg"), Modified(200)}, {tree.Path("B/b1.jpg"), Taken(150)},
                    {tree.Path("B/b3.jpg"), Taken(50)}};
    view.folder = tree.Root();
    // A zero interval lets the engine yield to the view as often as it can, so every yield point
    // is reached even in a build this small.
    engine.SetYieldInterval(std::chrono::milliseconds(0));
    // Shared with the engine, so the test can still change the dates and read the call count after
    // handing them over.
    engine.SetPictureDates(dates);
  }

  std::vector<std::string> Expected(const std::vector<std::string>& relative) {
    return PathsIn(tree, relative);
  }

  TreeBuilder tree;
  FaultyFileSystem files;
  EngineFiles engineFiles{files};
  host::IcuCollator collator{"en"};
  FakeView view;
  std::shared_ptr<FakeDates> dates = std::make_shared<FakeDates>();
  // Declared last because members are built in declaration order: engineFiles, collator and view
  // must exist before the engine takes them.
  engine::ListEngine engine{engineFiles, collator, view};
};

TEST_F(OrderTest, EachOrderListsTheSameFilesInItsOwnOrder) {
  const std::vector<std::string> byName = {"A/a1.jpg", "A/a2.jpg", "A/a3.jpg",
                                           "B/b1.jpg", "B/b2.jpg", "B/b3.jpg"};
  const struct {
    const char* name;
    ListOrder order;
    std::vector<std::string> expected;
    std::int64_t byModified, withoutDate;
  } cases[] = {
      {"name", ListOrder::Name, byName, 0, 0},
      {"taken, across folders", ListOrder::Taken,
       {"B/b3.jpg", "A/a2.jpg", "B/b1.jpg", "A/a3.jpg", "A/a1.jpg", "B/b2.jpg"}, 1, 1},
      {"taken, folder by folder", ListOrder::FolderTaken,
       {"A/a2.jpg", "A/a3.jpg", "A/a1.jpg", "B/b3.jpg", "B/b1.jpg", "B/b2.jpg"}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.order = c.order;
    // Reset so that each case counts only its own reads.
    dates->asked = 0;
    engine.BuildList("", "");
    EXPECT_THAT(Lines(view.list), ElementsAreArray(Expected(c.expected)));
    EXPECT_EQ(view.report.end, engine::BuildEnd::Finished);
    EXPECT_EQ(view.report.order, c.order);
    EXPECT_EQ(view.report.fileCount, 6);
    EXPECT_EQ(view.report.placedByModified, c.byModified);
    EXPECT_EQ(view.report.withoutDate, c.withoutDate);
    // The name order reads no dates: it is the list as it always was.
    EXPECT_EQ(dates->asked, c.order == ListOrder::Name ? 0 : 6);
  }
}

TEST_F(OrderTest, AShuffleFollowsItsSeedAndReportsIt) {
  view.order = ListOrder::Name;
  engine.BuildList("", "");
  std::vector<std::string> expected = Lines(view.list);
  // The expected list is the name order shuffled by the same seed, so a shuffle depends only on
  // its seed.
  engine::ShuffleBySeed(expected, 1234);

  view.order = ListOrder::Shuffle;
  view.seed = 1234;
  engine.BuildList("", "");
  EXPECT_THAT(Lines(view.list), ElementsAreArray(expected));
  EXPECT_EQ(view.report.seed, 1234u);
  const std::string first = view.list;
  engine.BuildList("", "");
  EXPECT_EQ(view.list, first);

  // Without a seed each build draws one, and says which: built again with
  // it, the list is the same.
  view.seed.reset();
  engine.BuildList("", "");
  const std::string drawn = view.list;
  // Feeding the drawn seed back in must rebuild the very same list.
  view.seed = view.report.seed;
  engine.BuildList("", "");
  EXPECT_EQ(view.list, drawn);
  EXPECT_EQ(dates->asked, 0);
}

TEST_F(OrderTest, AppendOrdersOnlyTheRunItAdds) {
  view.order = ListOrder::Taken;
  // The last line's end deleted by the user: it comes back before the run.
  view.list = "/kept/z.jpg\n/kept/a.jpg";
  // With level 1 off and Parent Folder on, only B's own three files are listed, ordered by date:
  // 50, 150, then none.
  view.levels[engine::LevelBox::OneLevel] = false;
  view.folder = tree.Path("B");
  view.parent = true;
  engine.BuildList("", "append");
  EXPECT_EQ(view.list, "/kept/z.jpg\n/kept/a.jpg\n" + tree.Path("B/b3.jpg") + "\n" +
                           tree.Path("B/b1.jpg") + "\n" + tree.Path("B/b2.jpg") + "\n");
}

TEST_F(OrderTest, WithoutADateSourceTheNameOrderStays) {
  // No SetPictureDates on this engine, so all six files lack a date and keep their name order.
  engine::ListEngine bare{engineFiles, collator, view};
  bare.SetYieldInterval(std::chrono::milliseconds(0));
  view.order = ListOrder::Taken;
  bare.BuildList("", "");
  EXPECT_THAT(Lines(view.list),
              ElementsAreArray(Expected({"A/a1.jpg", "A/a2.jpg", "A/a3.jpg", "B/b1.jpg",
                                         "B/b2.jpg", "B/b3.jpg"})));
  EXPECT_EQ(view.report.withoutDate, 6);
}

// A source whose files never answer until the test lets them: a hung share.
class HungDates final : public host::PictureDates {
 public:
  TakenDate DateTaken(const std::string&) override {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    // The predicate guards against spurious wakeups; each call stays blocked until Release.
    changed_.wait(lock, [&] { return released_; });
    return {};
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }
  int Waiting() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int waiting_ = 0;
  bool released_ = false;
};

TEST_F(OrderTest, StopWhileDatesAreReadAddsNothingAndWaitsForNoReader) {
  host::ReadAheadFileSystem readers(std::make_unique<host::PosixFileSystem>());
  auto hung = std::make_shared<HungDates>();
  {
    engine::ListEngine withReaders{readers, collator, view};
    withReaders.SetPictureDates(hung);
    for (ListOrder order : {ListOrder::Taken, ListOrder::FolderTaken}) {
      SCOPED_TRACE(static_cast<int>(order));
      view.order = order;
      view.list = "kept\n";
      bool sawDates = false;
      // Stop once the readers are all stuck in files that do not answer.
      view.onYield = [&](FakeView& v, int) {
        if (v.Now().phase != engine::BuildPhase::ReadingDates) return;
        sawDates = true;
        EXPECT_EQ(v.Now().folderCount, 6);
        // Stop only once six calls are blocked at the same time, so the stop comes while every
        // date read is hung.
        if (hung->Waiting() >= 6) v.stop = true;
      };
      // An append onto "kept\n": a stop in the dates must leave that text as it was and count no
      // files.
      withReaders.BuildList("", "append");
      EXPECT_TRUE(sawDates);
      EXPECT_EQ(view.report.end, engine::BuildEnd::StoppedInDates);
      EXPECT_EQ(view.list, "kept\n");
      EXPECT_EQ(view.report.foldersProcessed, 0);
      EXPECT_EQ(withReaders.FileCount(), 0);
    }
  }
  // Unblocks the hung DateTaken calls so the reader threads can return.
  hung->Release();
}

}  // namespace
}  // namespace vorandelix::testing
