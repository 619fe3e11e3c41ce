/*
 * Turns a host::PlayOutcome into the words the window shows after Play List: why the list did not
 * play, how many lines the player skips, which player is playing, and how many players are open.
 * Every string goes through PlayText::tr, so all of them share the "PlayList" translation context,
 * and the counts use Qt's %n plural forms.
 */
#include "windows/PlayWords.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include "windows/BuildWords.h"

namespace vorandelix::windows {
namespace {

// The words of Play List, kept together for translators.
struct PlayText {
  // Gives PlayText a static tr whose context is "PlayList", without making it a QObject.
  Q_DECLARE_TR_FUNCTIONS(PlayList)
};

}  // namespace

QString PlayWords(const host::PlayOutcome& outcome) {
  using Result = host::PlayOutcome::Result;
  switch (outcome.result) {
    case Result::Started:
      return {};
    case Result::NoPlayer: {
      QStringList programs;
      for (const std::string& program : outcome.candidates) {
        programs << QString::fromStdString(program);
      }
      // "feh, nsxiv or mpv"
      QString names = programs.value(0);
      if (programs.size() > 1) {
        const QString last = programs.takeLast();
        names = PlayText::tr("%1 or %2").arg(programs.join(QStringLiteral(", ")), last);
      }
      return PlayText::tr("No slideshow program is installed to play the list.\n\n"
                          "Install %1 (from your system's software centre or package manager), "
                          "then choose Play List again.")
          .arg(names);
    }
    case Result::NotAvailable:
      return PlayText::tr("Playing the list is not available on this system.\n\n"
                          "Save the list, then open the saved file in your slideshow program "
                          "or media player.");
    case Result::Failed:
      // A non-empty copyFolder means the copy of the list could not be written. It is checked
      // first, so the message names that folder even when a program is also set.
      if (!outcome.copyFolder.empty()) {
        return PlayText::tr("The list could not be played: no copy of it could be written to "
                            "the folder for temporary files, %1: %2.")
            .arg(QString::fromStdString(outcome.copyFolder), BuildWords::Error(outcome.error));
      }
      if (outcome.program.empty()) {
        return PlayText::tr("The list could not be played: %1.")
            .arg(BuildWords::Error(outcome.error));
      }
      return PlayText::tr("%1 could not be started to play the list: %2.")
          .arg(QString::fromStdString(outcome.program), BuildWords::Error(outcome.error));
  }
  // Reached only when result holds a value outside the enumerators.
  return {};
}

QString PlaySkippedWords(const host::PlayOutcome& outcome) {
  if (outcome.result != host::PlayOutcome::Result::Started || outcome.skipped == 0) return {};
  const QString program = QString::fromStdString(outcome.program);
  // tr fills %n with the count and picks the plural form, then arg fills %1 with the program.
  return PlayText::tr("%1 will skip %n lines that are not pictures.", nullptr,
                      static_cast<int>(outcome.skipped))
      .arg(program);
}

QString PlayingWords(const host::PlayOutcome& outcome) {
  const QString program = QString::fromStdString(outcome.program);
  // With one player open, or none counted, no count is shown.
  if (outcome.open <= 1) return PlayText::tr("Playing in %1").arg(program);
  return PlayText::tr("Playing in %1 (%2 players open)").arg(program).arg(outcome.open);
}

QString OpenPlayersWords(int open) {
  // Zero or a negative count gives an empty string, which the caller can use to show nothing.
  if (open <= 0) return {};
  return PlayText::tr("%n players open", nullptr, open);
}

}  // namespace vorandelix::windows
