// Errands on the read-ahead file system: work a caller may give up on, run
// on the readers for callers, bounded in number, and safe to leave behind.

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "host/Errand.h"
#include "host/ReadAheadFileSystem.h"

namespace vorandelix::testing {
namespace {

using host::Errand;
using host::ReadAheadFileSystem;
using host::WaitFor;

// A gate a job waits at until the test opens it. Jobs hold it through a
// shared pointer, as they must hold everything they touch.
class Gate {
 public:
  void Open() { opened_.set_value(); }
  void Pass() const { shut_.wait(); }

 private:
  std::promise<void> opened_;
  std::shared_future<void> shut_ = opened_.get_future().share();
};

TEST(Errand, RunsOnAReaderAndHandsBackItsResultOrWhatItThrew) {
  auto memory = std::make_unique<MemoryFileSystem>();
  memory->folders["/pics"] = {{"a.jpg"}, {}};
  ReadAheadFileSystem files(std::move(memory));
  const std::thread::id caller = std::this_thread::get_id();

  auto found = Errand(files, [caller](host::FileSystem& inner) {
    EXPECT_NE(std::this_thread::get_id(), caller);
    EXPECT_TRUE(ReadAheadFileSystem::ReadingForTheCaller());
    return inner.QueryAttributes("/pics").isFolder;
  });
  EXPECT_TRUE(found.get());

  auto failed = Errand(files, [](host::FileSystem&) -> int {
    throw std::runtime_error("no");
  });
  EXPECT_THROW(failed.get(), std::runtime_error);
}

TEST(Errand, WithoutAThreadOfItsOwnAFileSystemRunsItAtOnce) {
  MemoryFileSystem memory;
  auto done = Errand(memory, [](host::FileSystem&) { return 7; });
  ASSERT_EQ(done.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(done.get(), 7);
}

TEST(Errand, ACallerGivesUpOnAHungJobAndTheFileSystemGoesBeforeItComesBack) {
  auto gate = std::make_shared<Gate>();
  auto cameBack = std::make_shared<std::promise<std::string>>();
  std::future<std::string> report = cameBack->get_future();
  {
    ReadAheadFileSystem files(std::make_unique<MemoryFileSystem>());
    auto hung = Errand(files, [gate, cameBack](host::FileSystem& inner) {
      gate->Pass();
      // The file system it was given is still there: the reader owns it.
      cameBack->set_value(inner.CurrentFolder());
    });
    int asked = 0;
    EXPECT_FALSE(WaitFor(hung, [&] { return ++asked < 3; }));
    EXPECT_EQ(asked, 3);
    // Another errand does not wait behind the hung one.
    EXPECT_EQ(Errand(files, [](host::FileSystem&) { return 1; }).get(), 1);
  }
  gate->Open();
  EXPECT_EQ(report.get(), "/");
}

TEST(Errand, PastTheBoundOfReadersANewJobWaitsForOneToComeBack) {
  ReadAheadFileSystem files(std::make_unique<MemoryFileSystem>());
  auto gate = std::make_shared<Gate>();
  std::vector<std::future<void>> hung;
  for (std::size_t i = 0; i < ReadAheadFileSystem::kMaxCallerReaders; ++i) {
    hung.push_back(Errand(files, [gate](host::FileSystem&) {
      gate->Pass();
    }));
  }
  auto next = Errand(files, [](host::FileSystem&) { return 2; });
  // No reader more was started for it; the caller keeps its windows alive
  // meanwhile and could give up.
  EXPECT_EQ(files.CallerReaderCount(), ReadAheadFileSystem::kMaxCallerReaders);
  int asked = 0;
  EXPECT_FALSE(WaitFor(next, [&] { return ++asked < 5; }));
  gate->Open();
  EXPECT_EQ(next.get(), 2);
  for (auto& job : hung) job.get();
}

}  // namespace
}  // namespace vorandelix::testing
