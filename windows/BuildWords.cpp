#include "BuildWords.h"

namespace vorandelix::windows {
namespace {

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The system's reason, without a full stop of its own: the sentence adds one.
QString Reason(const std::string& reason) {
  QString text = FromUtf8(reason);
  while (text.endsWith(QLatin1Char('.'))) text.chop(1);
  return text;
}

}  // namespace

QString BuildWords::Progress(const engine::BuildProgress& progress) {
  switch (progress.phase) {
    case engine::BuildPhase::Scanning:
      return tr("Scanning directory:") + QLatin1Char('\n') + FromUtf8(progress.folder);
    case engine::BuildPhase::Sorting:
      return tr("Sorting...");
    case engine::BuildPhase::Listing:
      return tr("Adding files from directory %1 of %2")
                 .arg(progress.folderNumber)
                 .arg(progress.folderCount) +
             QLatin1Char('\n') + FromUtf8(progress.folder);
  }
  return {};
}

QString BuildWords::Statistics(const engine::BuildReport& report) {
  QStringList lines{tr("List contains %1 files").arg(report.fileCount),
                    tr("Processed %1 folders").arg(report.foldersProcessed)};
  const auto skipped = static_cast<qint64>(report.unreadable.size());
  if (skipped == 1) {
    lines << tr("Skipped 1 folder that could not be read");
  } else if (skipped > 1) {
    lines << tr("Skipped %1 folders that could not be read").arg(skipped);
  }
  const auto again = static_cast<qint64>(report.alreadyListed.size());
  if (again == 1) {
    lines << tr("Left out 1 folder already listed under another path");
  } else if (again > 1) {
    lines << tr("Left out %1 folders already listed under another path").arg(again);
  }
  if (report.namesLeftOut == 1) {
    lines << tr("Left out 1 name that cannot be a list line");
  } else if (report.namesLeftOut > 1) {
    lines << tr("Left out %1 names that cannot be list lines").arg(report.namesLeftOut);
  }
  return lines.join(QLatin1Char('\n'));
}

QStringList BuildWords::Problems(const engine::BuildReport& report) {
  using engine::BuildFailure;
  QStringList lines;
  const QString folder = FromUtf8(report.folder);
  switch (report.end) {
    case engine::BuildEnd::Finished:
      break;
    case engine::BuildEnd::StoppedInScan:
      lines << tr("Stopped during the folder scan: no files were added to the list.");
      break;
    case engine::BuildEnd::StoppedInListing:
      lines << tr("Stopped after %1 of %2 folders: the folders after them were not listed.")
                   .arg(report.foldersProcessed)
                   .arg(report.foldersToList);
      break;
    case engine::BuildEnd::Refused:
    case engine::BuildEnd::Failed:
      switch (report.failure) {
        case BuildFailure::None:
          break;
        case BuildFailure::NoFolder:
          lines << tr("No folder is open: choose the folder to list.");
          break;
        case BuildFailure::FolderNameNotText:
          lines << tr("The folder's name contains a line break or is not valid "
                      "text, so its files cannot be listed.");
          break;
        case BuildFailure::FolderUnreadable:
          lines << tr("Could not read the folder %1: %2.").arg(folder, Reason(report.reason));
          break;
        case BuildFailure::NotAFolder:
          lines << tr("Could not read the folder %1: it is not a folder.").arg(folder);
          break;
        case BuildFailure::PatternRefused:
          lines << Pattern(report.patternProblem, FromUtf8(report.pattern));
          break;
        case BuildFailure::OutOfMemory:
          lines << tr("There was not enough memory to finish the list. Choose "
                      "fewer folders or a narrower file pattern.");
          break;
        case BuildFailure::Other:
          lines << tr("The list could not be built: %1.").arg(Reason(report.reason));
          break;
      }
      break;
  }
  for (const engine::UnreadableFolder& unreadable : report.unreadable) {
    lines << tr("Could not read %1: %2.")
                 .arg(FromUtf8(unreadable.folder), Reason(unreadable.reason));
  }
  if (report.alreadyListed.size() == 1) {
    lines << tr("Left out %1: it leads to a folder that is listed under another "
                "path, and a folder is listed once.")
                 .arg(FromUtf8(report.alreadyListed.front()));
  } else if (report.alreadyListed.size() > 1) {
    lines << tr("Left out %1 folders, such as %2: each leads to a folder that is "
                "listed under another path, and a folder is listed once.")
                 .arg(static_cast<qint64>(report.alreadyListed.size()))
                 .arg(FromUtf8(report.alreadyListed.front()));
  }
  if (report.namesLeftOut > 0) {
    lines << tr("Left out %1 files and folders whose names contain a line break "
                "or are not valid UTF-8 text: a list line cannot hold them.")
                 .arg(report.namesLeftOut);
  }
  return lines;
}

QString BuildWords::Pattern(engine::PatternProblem problem, const QString& pattern) {
  switch (problem) {
    case engine::PatternProblem::None:
      break;
    case engine::PatternProblem::Empty:
      return tr("The file pattern is empty. Choose one such as *.jpg, or "
                "several separated by semicolons, such as *.jpg;*.png.");
    case engine::PatternProblem::HasSeparator:
      return tr("The file pattern \"%1\" contains a folder separator. A pattern "
                "names files in each folder, such as *.jpg, never a path.")
          .arg(pattern);
  }
  return {};
}

QString BuildWords::SaveFailed(const engine::SaveFailure& failure) {
  if (failure.stillBuilding) {
    return tr("The list is still being built. Save it once the build has ended.");
  }
  const QString reason = failure.reason.empty() ? tr("unknown error") : Reason(failure.reason);
  return tr("Could not save the list to %1: %2.").arg(FromUtf8(failure.file), reason);
}

}  // namespace vorandelix::windows
