#pragma once

#include <QString>

#include <functional>

#include "host/FileSystem.h"

namespace vorandelix::windows {

// What a folder check found.
struct FolderCheck {
  enum class Outcome {
    Readable,     // a folder that can be read
    NotReadable,  // `problem` says why, in plain words
    Stopped,      // the user stopped waiting for the answer
  };
  Outcome outcome = Outcome::Readable;
  QString problem;
};

// Whether `folder` is a folder that can be read. The folder is examined on
// one of the file system's readers. Nearly every folder answers at once;
// while one takes longer (a slow share), `goOn` is called every few
// milliseconds and is where the window handles its events, keys and clicks
// included, so the caller must be ready to be called again meanwhile. The
// check waits for as long as `goOn` says so: a slow share is a slow share,
// and the user decides when to stop waiting for it. A folder that never
// answers keeps its reader, never the window.
FolderCheck CheckFolder(host::FileSystem& files, const QString& folder,
                        const std::function<bool()>& goOn);

}  // namespace vorandelix::windows
