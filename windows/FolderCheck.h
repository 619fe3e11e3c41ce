#pragma once

#include <QString>

#include <chrono>

#include "host/FileSystem.h"

namespace vorandelix::windows {

// Whether `folder` is a folder that can be read: empty when it is, the
// reason in plain words when not. The folder is examined on a thread of its
// own. Nearly every folder answers at once; while one takes longer (a slow
// share), the window goes on handling events, keys and clicks included, so
// the caller must be ready to be called again meanwhile. A folder that gives
// no answer within `limit` (a share that hangs) is taken for one that cannot
// be read.
QString FolderProblem(host::FileSystem& files, const QString& folder,
                      std::chrono::milliseconds limit = std::chrono::seconds(3));

}  // namespace vorandelix::windows
