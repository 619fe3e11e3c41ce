/*
 * Turns the engine's build, save, open and progress records into the sentences the windows show,
 * each sentence passing through tr so it follows the loaded translation. Error names a
 * std::error_code: the program's own problem codes first, then a table of common system
 * conditions, then the system's message. Statistics gives a build's figures one per line and
 * Problems its explanations, starting with why the build ended. SaveFailed and OpenFailed pick one
 * cause by precedence and build a single sentence around Error.
 */
#include "BuildWords.h"

#include "host/Problem.h"
#include "windows/Paths.h"

namespace vorandelix::windows {

// A code in the program's own problem category is named by its enum value; a value outside the
// listed cases falls through to the condition table and then to the system's message.
QString BuildWords::Error(std::error_code error) {
  using host::Problem;
  if (error.category() == host::ProblemCategory()) {
    switch (static_cast<Problem>(error.value())) {
      case Problem::NoFileName: return tr("no file name was given");
      case Problem::NotOrdinaryFile: return tr("it is not an ordinary file");
      case Problem::FolderMissing: return tr("the folder it goes into does not exist");
      case Problem::ReadOnlyFile: return tr("the file is read-only");
      case Problem::Unexpected: return tr("an unexpected fault in the program");
      case Problem::WriteOnlyFile:
        return tr(
            "the file may be written but not read, so its old contents could not be "
            "kept safe while it was overwritten");
      case Problem::NoSafetyCopy:
        return tr(
            "no copy of its old contents could be made, beside it or in the temporary "
            "folder, to keep them safe while it was overwritten");
      case Problem::UntrustedLink:
        return tr("it is a link that another user left in a shared folder");
    }
  }
  // The conditions people meet, in the program's own words.
  static const struct {
    std::errc condition;
    const char* words;
  } kWords[] = {
      {std::errc::permission_denied, QT_TR_NOOP("permission denied")},
      {std::errc::operation_not_permitted, QT_TR_NOOP("permission denied")},
      {std::errc::no_such_file_or_directory, QT_TR_NOOP("no such file or folder")},
      {std::errc::not_a_directory, QT_TR_NOOP("it is not a folder")},
      {std::errc::is_a_directory, QT_TR_NOOP("it is a folder")},
      {std::errc::no_space_on_device, QT_TR_NOOP("the disk is full")},
      {std::errc::read_only_file_system, QT_TR_NOOP("the disk is read-only")},
      {std::errc::filename_too_long, QT_TR_NOOP("the name is too long")},
      {std::errc::too_many_symbolic_link_levels, QT_TR_NOOP("it leads through too many links, or round in a circle")},
      {std::errc::io_error, QT_TR_NOOP("the disk could not be read or written")},
      {std::errc::not_enough_memory, QT_TR_NOOP("there was not enough memory")},
      {std::errc::device_or_resource_busy, QT_TR_NOOP("another program is using it")},
      {std::errc::too_many_files_open, QT_TR_NOOP("too many files are open")},
      {std::errc::too_many_files_open_in_system, QT_TR_NOOP("too many files are open")},
      {std::errc::no_such_device, QT_TR_NOOP("the drive is not there")},
      {std::errc::no_such_device_or_address, QT_TR_NOOP("the drive is not there")},
      {std::errc::timed_out, QT_TR_NOOP("the network did not answer in time")},
      {std::errc::host_unreachable, QT_TR_NOOP("the network share cannot be reached")},
      {std::errc::network_unreachable, QT_TR_NOOP("the network share cannot be reached")},
      {std::errc::network_down, QT_TR_NOOP("the network share cannot be reached")},
      {std::errc::connection_reset, QT_TR_NOOP("the network connection was lost")},
      {std::errc::connection_aborted, QT_TR_NOOP("the network connection was lost")},
      {std::errc::file_too_large, QT_TR_NOOP("the file is too large")},
      {std::errc::file_exists, QT_TR_NOOP("it exists already")},
  };
  // The table holds English only marked by QT_TR_NOOP, so tr here translates with the language
  // loaded at call time. Comparing an error_code with an errc asks the code's category for
  // equivalence, so a system-category code matches as well as a generic one, and the first
  // matching entry wins.
  for (const auto& entry : kWords) {
    if (error == entry.condition) return tr(entry.words);
  }
  // The system's own message, as a detail.
  QString message = QString::fromLocal8Bit(error.message());
  while (message.endsWith(QLatin1Char('.'))) message.chop(1);
  // A message that was empty, or made only of full stops, leaves just the code's number.
  if (message.isEmpty()) return tr("error %1").arg(error.value());
  // With code 21 and the message "The medium was removed.", the stop has been chopped and this
  // gives "error 21: The medium was removed", so SaveFailed's own "%1: %2." ends the sentence with
  // a single stop.
  return tr("error %1: %2").arg(error.value()).arg(message);
}

// Scanning and Listing name the current folder on a second line; ReadingDates shows folderNumber
// of folderCount with no folder. Listing folder 2 of 7 in /photos/b gives "Adding files from
// directory 2 of 7" and then "/photos/b".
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
    case engine::BuildPhase::ReadingDates:
      return tr("Reading the dates the pictures were taken: %1 of %2")
          .arg(progress.folderNumber)
          .arg(progress.folderCount);
  }
  // Reached only for a phase value outside the enum's cases; the caller then gets an empty string.
  return {};
}

// The file count always heads the statistics, so a report with 12 files and 3 folders processed
// starts "List contains 12 files" and "Processed 3 folders" on two lines.
QString BuildWords::Statistics(const engine::BuildReport& report) {
  return FileCount(report.fileCount) + QLatin1Char('\n') + Figures(report);
}

QString BuildWords::FileCount(qint64 files) { return tr("List contains %1 files").arg(files); }

// The processed-folder line comes first whatever the counts; the figures after it are joined in
// the order of the checks below.
QString BuildWords::Figures(const engine::BuildReport& report) {
  QStringList lines{tr("Processed %1 folders").arg(report.foldersProcessed)};
  // Each figure is named only when there is something to count. The count
  // is an int for tr()'s plural forms; no list holds two billion folders.
  const auto count = [](auto n) { return static_cast<int>(n); };
  if (!report.unreadable.empty()) {
    lines << tr("Skipped %n folders that could not be read", nullptr,
                count(report.unreadable.size()));
  }
  if (!report.alreadyListed.empty()) {
    lines << tr("Left out %n folders already listed under another path", nullptr,
                count(report.alreadyListed.size()));
  }
  if (report.namesLeftOut > 0) {
    lines << tr("Left out %n names that cannot be list lines", nullptr,
                count(report.namesLeftOut));
  }
  if (report.pathsTooLong > 0) {
    lines << tr("Left out %n files whose paths are too long to open", nullptr,
                count(report.pathsTooLong));
  }
  if (report.foldersLeftOut > 0) {
    lines << tr("Left out %n folders by their names", nullptr, count(report.foldersLeftOut));
  }
  // added is false for the ends where no file reached the list: stopped while scanning or reading
  // dates, refused or failed. A build stopped in the listing still counts, so its seed and date
  // figures are shown.
  const bool added = report.end != engine::BuildEnd::StoppedInScan &&
                     report.end != engine::BuildEnd::StoppedInDates &&
                     report.end != engine::BuildEnd::Refused &&
                     report.end != engine::BuildEnd::Failed;
  if (added && report.order == engine::ListOrder::Shuffle) {
    lines << tr("Shuffled with seed %1").arg(report.seed);
  }
  if (added && report.placedByModified > 0) {
    lines << tr("%n files had no date taken: placed by their modification times", nullptr,
                count(report.placedByModified));
  }
  if (added && report.withoutDate > 0) {
    lines << tr("%n files had no date at all: placed last", nullptr, count(report.withoutDate));
  }
  return lines.join(QLatin1Char('\n'));
}

// Lines follow a fixed order: why the build ended, each unreadable folder, folders already listed,
// names and paths left out, folders left out by name, and last, for a finished build with no
// files, why the list is empty.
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
    case engine::BuildEnd::StoppedInDates:
      lines << tr("Stopped before the files were put in order by date: no files were added "
                  "to the list.");
      break;
    // Refused and Failed share the failure reasons; BuildFailure::None adds no line, so the
    // problems then start with the unreadable folders.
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
          lines << tr("Could not read the folder %1: %2.").arg(folder, Error(report.error));
          break;
        case BuildFailure::NotAFolder:
          lines << tr("Could not read the folder %1: it is not a folder.").arg(folder);
          break;
        case BuildFailure::PatternRefused:
          lines << Pattern(report.patternProblem, FromUtf8(report.pattern));
          break;
        case BuildFailure::LeaveOutRefused:
          lines << tr("The folders to leave out, \"%1\", name a path. Name folders such as "
                      "@eaDir, several separated by semicolons, never a path.")
                       .arg(FromUtf8(report.pattern));
          break;
        case BuildFailure::OutOfMemory:
          lines << tr("There was not enough memory to finish the list. Choose "
                      "fewer folders or a narrower file pattern.");
          break;
        case BuildFailure::Other:
          lines << tr("The list could not be built: %1.").arg(Error(report.error));
          break;
      }
      break;
  }
  // Each unreadable folder gets its own line with its own error, in the report's order, whatever
  // the build's end.
  for (const engine::UnreadableFolder& unreadable : report.unreadable) {
    lines << tr("Could not read %1: %2.")
                 .arg(FromUtf8(unreadable.folder), Error(unreadable.error));
  }
  // One folder is named in full; with two or more only the count and the first path are given, so
  // /photos/link and /photos/mount give "Left out 2 folders, such as /photos/link".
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
  if (report.pathsTooLong > 0) {
    lines << tr("Left out %1 files whose full paths are longer than the system can open: "
                "no player could open them.")
                 .arg(report.pathsTooLong);
  }
  if (report.foldersLeftOut > 0) {
    lines << tr("Left out %n folders whose names are among the folders to leave out: they "
                "were neither listed nor entered.",
                nullptr, static_cast<int>(report.foldersLeftOut));
  }
  // An empty list says why it is empty.
  if (report.end == engine::BuildEnd::Finished && report.fileCount == 0) {
    // The checks run in this order, so a folder with 12 matching files of its own gets the Parent
    // Folder hint even if every sub-folder was left out by name.
    if (report.startFolderMatches > 0) {
      lines << tr("The list is empty, but %1 of the folder's own files match: tick Parent "
                  "Folder to list them.")
                   .arg(report.startFolderMatches);
    } else if (report.foldersToList == 0 && report.foldersLeftOut > 0) {
      lines << tr("The list is empty: every folder at the chosen levels was left out by its "
                  "name.");
    } else if (report.foldersToList == 0) {
      lines << tr("The list is empty: %1 has no sub-folders at the chosen levels, and Parent "
                  "Folder is not ticked.")
                   .arg(folder);
    } else {
      lines << tr("The list is empty: no file in the folders read matches the file pattern.");
    }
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

// Causes are checked by precedence: a build still running, then a save the system never answered,
// then the error itself.
QString BuildWords::SaveFailed(const engine::SaveFailure& failure) {
  if (failure.stillBuilding) {
    return tr("The list is still being built. Save it once the build has ended.");
  }
  if (failure.gaveUp) {
    return tr("The list was not saved: %1 did not answer, and the save was stopped. The "
              "file may still be written once the system answers; save again to be sure.")
        .arg(FromUtf8(failure.file));
  }
  // A default-constructed error_code tests false, so a failure carrying no code reads "unknown
  // error" instead of going through Error.
  const QString reason = failure.error ? Error(failure.error) : tr("unknown error");
  QString text = tr("Could not save the list to %1: %2.").arg(FromUtf8(failure.file), reason);
  // When the old contents could not be put back, the path of the kept copy is added as a second
  // sentence, so the user knows where to find them.
  if (!failure.keptCopy.empty()) {
    text += QLatin1Char(' ') + tr("The file may be damaged; its old contents are kept in %1.")
                                   .arg(FromUtf8(failure.keptCopy));
  }
  return text;
}

// A busy list is refused outright; otherwise one cause is chosen, a timeout before non-text
// content before the error code, and the closing sentence says the list on screen is unchanged.
QString BuildWords::OpenFailed(const engine::OpenFailure& failure) {
  if (failure.busy) {
    return tr("A list cannot be opened while the list is being built or saved. Open it once "
              "that has ended.");
  }
  QString text;
  if (failure.gaveUp) {
    text = tr("The list was not opened: %1 did not answer, and reading it was stopped.")
               .arg(FromUtf8(failure.file));
  } else if (failure.notText) {
    text = tr("Could not open %1: it is not a list of files, but holds something other than "
              "text.")
               .arg(FromUtf8(failure.file));
  } else {
    const QString reason = failure.error ? Error(failure.error) : tr("unknown error");
    text = tr("Could not open the list %1: %2.").arg(FromUtf8(failure.file), reason);
  }
  return text + QLatin1Char(' ') + tr("The list on screen stays as it was.");
}

}  // namespace vorandelix::windows
