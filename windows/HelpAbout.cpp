#include "HelpAbout.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QStringList>

#include "MessageBoxes.h"
#include "host/HelpExample.h"
#include "host/Platform.h"

#ifndef VORANDELIX_VERSION_MAJOR
#error "The build gives the program's version as VORANDELIX_VERSION_MAJOR/MINOR/PATCH"
#endif

namespace vorandelix::windows {
namespace {

// Gives the texts a translation context of their own.
struct HelpAbout {
  Q_DECLARE_TR_FUNCTIONS(HelpAbout)
};

// ---------------------------------------------------------------------------
// The keys the Help message names, in the order it names them. A command that
// gets a key of its own adds its line here, and its name to the translations
// (cmake --build build --target update_translations).
struct KeyLine {
  QKeyCombination key;
  const char* command;
};
const KeyLine kKeyLines[] = {
    {Qt::Key_F5, QT_TRANSLATE_NOOP("HelpAbout", "New List")},
    {Qt::Key_F6, QT_TRANSLATE_NOOP("HelpAbout", "Append List")},
    {Qt::CTRL | Qt::Key_S, QT_TRANSLATE_NOOP("HelpAbout", "Save List")},
    {Qt::Key_F9, QT_TRANSLATE_NOOP("HelpAbout", "Play List")},
    {Qt::CTRL | Qt::Key_F, QT_TRANSLATE_NOOP("HelpAbout", "Find")},
    {Qt::Key_F3, QT_TRANSLATE_NOOP("HelpAbout", "Find Next")},
};
// ---------------------------------------------------------------------------

QString ApplicationTitle() { return HelpAbout::tr("Vorandelix"); }

QString LineEnd() {
  return QString::fromLatin1(host::kLineEnd.data(),
                             static_cast<qsizetype>(host::kLineEnd.size()));
}

// "a", "a and b", "a, b and c".
QString Enumeration(const std::vector<std::string>& names) {
  QStringList words;
  for (const std::string& name : names) words << QString::fromStdString(name);
  if (words.size() < 2) return words.join(QString());
  const QString last = words.takeLast();
  //: Joins the names of programs: "feh, nsxiv and mpv".
  return HelpAbout::tr("%1 and %2").arg(words.join(HelpAbout::tr(", ")), last);
}

QString KeysParagraph() {
  QStringList lines;
  for (const KeyLine& line : kKeyLines) {
    //: A key and the command it gives, as in "F5 New List".
    lines << HelpAbout::tr("%1 %2").arg(
        QKeySequence(line.key).toString(QKeySequence::NativeText),
        HelpAbout::tr(line.command));
  }
  //: %1 is the list of keys, as in "F5 New List, F6 Append List".
  return HelpAbout::tr("Keys: %1.").arg(lines.join(HelpAbout::tr(", ")));
}

void ShowInformation(QWidget* parent, const QString& objectName, const QString& title,
                     const QString& text, bool busy) {
  auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box->setObjectName(objectName);
  ShowMessageBox(box, busy);
}

}  // namespace

QString HelpTitle() {
  //: The title of the Help message; %1 is the program's name.
  return HelpAbout::tr("%1 help").arg(ApplicationTitle());
}

QString HelpText() {
  const host::HelpExample example = host::ExampleForHelp();
  // The double spaces after "containing", "folder." and "etc." are the
  // message's own, as it has always read.
  return HelpAbout::tr("%1 creates a text file containing the names of all files contained "
                       "within the sub-folders of a parent folder.  For example, if you select "
                       "%2, and tell %1 to scan sub-folders one level deep, it will generate a "
                       "list containing  all the files from %3, %4, etc.  ")
             .arg(ApplicationTitle(), QString::fromStdString(example.parent),
                  QString::fromStdString(example.child1),
                  QString::fromStdString(example.child2)) +
         LineEnd() + LineEnd() +
         HelpAbout::tr("This list can be saved as a text file and used to create a slideshow "
                       "using image viewer programs such as %1.")
             .arg(Enumeration(example.viewers)) +
         LineEnd() + LineEnd() + KeysParagraph();
}

QString AboutTitle() { return HelpAbout::tr("About %1").arg(ApplicationTitle()); }

QString AboutText(int major, int minor, int revision) {
  const QString version =
      QString::number(major) + QLatin1Char('.') + QString::number(minor) +
      QString::number(revision);
  return ApplicationTitle() + LineEnd() + HelpAbout::tr("Version %1").arg(version) + LineEnd() +
         LineEnd() + HelpAbout::tr("Quenthorp") + LineEnd() + HelpAbout::tr("January 1999") +
         LineEnd() + HelpAbout::tr("https://www.quenthorp.example/") + LineEnd() + LineEnd() +
         HelpAbout::tr("Free software under the GNU General Public License, version 3 or later.");
}

QString AboutText() {
  return AboutText(VORANDELIX_VERSION_MAJOR, VORANDELIX_VERSION_MINOR,
                   VORANDELIX_VERSION_PATCH);
}

void ShowHelp(QWidget* parent, bool busy) {
  ShowInformation(parent, QStringLiteral("msgHelp"), HelpTitle(), HelpText(), busy);
}

void ShowAbout(QWidget* parent, bool busy) {
  ShowInformation(parent, QStringLiteral("msgAbout"), AboutTitle(), AboutText(), busy);
}

}  // namespace vorandelix::windows
