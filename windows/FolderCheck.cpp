/*
 * Checks whether a path names a folder that can be read. Examine does the file-system work on a
 * reader through host::Errand and returns plain values; the caller waits with host::WaitFor while
 * goOn keeps the window running. Problem then turns those values into words on the caller's
 * thread, where an empty result means Readable.
 */
#include "FolderCheck.h"

#include <string>
#include <system_error>

#include "BuildWords.h"
#include "Paths.h"
#include "WindowWords.h"
#include "host/Errand.h"

namespace vorandelix::windows {
namespace {

class StopAtFirstEntry final : public host::EntryVisitor {
 public:
  // Answers false for every entry; only the error Enumerate returns is kept.
  bool Visit(const host::FolderEntry&) override { return false; }
};

// What the reader found, in values: the words are found on the window's
// thread.
struct Found {
  host::Attributes attributes;
  std::error_code readError;
};

Found Examine(host::FileSystem& files, const std::string& folder) {
  Found found;
  found.attributes = files.QueryAttributes(folder);
  if (found.attributes.exists && found.attributes.isFolder) {
    StopAtFirstEntry visitor;
    // Reading is tried only on an existing folder, so a missing path or a file leaves readError
    // empty.
    found.readError = files.Enumerate(folder, host::EntryChoice::FilesAndFolders, visitor);
  }
  return found;
}

QString Problem(const Found& found) {
  const host::Attributes& attributes = found.attributes;
  if (!attributes.exists) {
    // A missing path is named by the query's error when there is one, otherwise as simply absent.
    return attributes.error ? BuildWords::Error(attributes.error)
                            : WindowWords::tr("there is no such folder");
  }
  if (!attributes.isFolder) return WindowWords::tr("it is a file, not a folder");
  if (found.readError) {
    return WindowWords::tr("it cannot be read (%1)").arg(BuildWords::Error(found.readError));
  }
  return {};
}

}  // namespace

FolderCheck CheckFolder(host::FileSystem& files, const QString& folder,
                        const std::function<bool()>& goOn) {
  std::future<Found> answer =
      host::Errand(files, [path = NativePath(folder)](host::FileSystem& inner) {
        return Examine(inner, path);
      });
  // A wait that goOn ends yields Stopped with no problem text.
  if (!host::WaitFor(answer, goOn)) return {FolderCheck::Outcome::Stopped, {}};
  QString problem = Problem(answer.get());
  if (problem.isEmpty()) return {};
  return {FolderCheck::Outcome::NotReadable, std::move(problem)};
}

}  // namespace vorandelix::windows
