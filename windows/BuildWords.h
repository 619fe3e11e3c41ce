#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <system_error>

#include "engine/EngineView.h"

namespace vorandelix::windows {

// Puts what the list engine reports into the sentences the user reads.
class BuildWords {
  Q_DECLARE_TR_FUNCTIONS(BuildWords)

 public:
  // The progress window's message.
  static QString Progress(const engine::BuildProgress& progress);
  // The statistics in "Results:": the files in the list and the folders
  // processed, then how many folders and names were skipped, if any.
  static QString Statistics(const engine::BuildReport& report);
  // Its first line, the files in the list, and the lines after it.
  static QString FileCount(qint64 files);
  static QString Figures(const engine::BuildReport& report);
  // One line per problem of the build: how it ended when it did not finish,
  // then every folder that could not be read, with the reason.
  static QStringList Problems(const engine::BuildReport& report);
  static QString Pattern(engine::PatternProblem problem, const QString& pattern);
  static QString SaveFailed(const engine::SaveFailure& failure);
  static QString OpenFailed(const engine::OpenFailure& failure);
  // Why something failed, from the code the host or the engine handed over,
  // in a few lower-case words that fit after a colon ("permission denied").
  // A code with no words of its own is named with the system's message.
  static QString Error(std::error_code error);
};

}  // namespace vorandelix::windows
