#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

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
  // One line per problem of the build: how it ended when it did not finish,
  // then every folder that could not be read, with the reason.
  static QStringList Problems(const engine::BuildReport& report);
  static QString Pattern(engine::PatternProblem problem, const QString& pattern);
  static QString SaveFailed(const engine::SaveFailure& failure);
};

}  // namespace vorandelix::windows
