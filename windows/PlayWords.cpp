#include "windows/PlayWords.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

namespace vorandelix::windows {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("PlayList", text); }

}  // namespace

QString PlayWords(const host::PlayOutcome& outcome) {
  using Result = host::PlayOutcome::Result;
  switch (outcome.result) {
    case Result::Started:
      return {};
    case Result::NoPlayer: {
      QStringList programs;
      for (const std::string& program : outcome.candidates) programs << QString::fromStdString(program);
      // "feh, nsxiv or mpv"
      QString names = programs.value(0);
      if (programs.size() > 1) {
        names = tr("%1 or %2").arg(programs.mid(0, programs.size() - 1).join(QStringLiteral(", ")),
                                   programs.last());
      }
      return tr("No slideshow program is installed to play the list.\n\n"
                "Install %1 (from your system's software centre or package manager), "
                "then choose Play List again.")
          .arg(names);
    }
    case Result::NotAvailable:
      return tr("Playing the list is not available on this system.\n\n"
                "Save the list, then open the saved file in your slideshow program or "
                "media player.");
    case Result::Failed:
      if (outcome.program.empty()) {
        return tr("The list could not be played: %1.")
            .arg(QString::fromLocal8Bit(outcome.error.message()));
      }
      return tr("%1 could not be started to play the list: %2.")
          .arg(QString::fromStdString(outcome.program),
               QString::fromLocal8Bit(outcome.error.message()));
  }
  return {};
}

}  // namespace vorandelix::windows
