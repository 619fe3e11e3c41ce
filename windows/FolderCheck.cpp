#include "FolderCheck.h"

#include <QCoreApplication>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include "BuildWords.h"
#include "Paths.h"
#include "WindowWords.h"

namespace vorandelix::windows {
namespace {

class StopAtFirstEntry final : public host::EntryVisitor {
 public:
  bool Visit(const host::FolderEntry&) override { return false; }
};

QString ExamineFolder(host::FileSystem& files, const std::string& folder) {
  const host::Attributes attributes = files.QueryAttributes(folder);
  if (!attributes.exists) {
    return attributes.error ? BuildWords::Error(attributes.error)
                            : WindowWords::tr("there is no such folder");
  }
  if (!attributes.isFolder) return WindowWords::tr("it is a file, not a folder");
  StopAtFirstEntry visitor;
  const std::error_code error =
      files.Enumerate(folder, host::EntryChoice::FilesAndFolders, visitor);
  if (error) return WindowWords::tr("it cannot be read (%1)").arg(BuildWords::Error(error));
  return {};
}

}  // namespace

QString FolderProblem(host::FileSystem& files, const QString& folder,
                      std::chrono::milliseconds limit) {
  struct Answer {
    std::mutex mutex;
    std::condition_variable given;
    bool done = false;
    QString problem;
  };
  auto answer = std::make_shared<Answer>();
  // A folder on a share that hangs holds its thread for as long as the
  // system lets it; the window does not wait with it.
  std::thread([&files, answer, path = NativePath(folder)] {
    QString problem = ExamineFolder(files, path);
    {
      const std::lock_guard lock(answer->mutex);
      answer->problem = std::move(problem);
      answer->done = true;
    }
    answer->given.notify_all();
  }).detach();

  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::unique_lock lock(answer->mutex);
  // Nearly every folder answers at once.
  if (answer->given.wait_for(lock, std::chrono::milliseconds(100), [&] { return answer->done; })) {
    return answer->problem;
  }
  while (!answer->done && std::chrono::steady_clock::now() < deadline) {
    lock.unlock();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    lock.lock();
    answer->given.wait_for(lock, std::chrono::milliseconds(20), [&] { return answer->done; });
  }
  if (answer->done) return answer->problem;
  return WindowWords::tr("it gave no answer within %1 seconds").arg(limit.count() / 1000.0);
}

}  // namespace vorandelix::windows
