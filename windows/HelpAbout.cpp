#include "HelpAbout.h"

#include <QCoreApplication>
#include <QMessageBox>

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

QString ApplicationTitle() { return HelpAbout::tr("Vorandelix"); }

QString LineEnd() {
  return QString::fromLatin1(host::kLineEnd.data(),
                             static_cast<qsizetype>(host::kLineEnd.size()));
}

void ShowInformation(QWidget* parent, const QString& objectName,
                     const QString& title, const QString& text) {
  QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box.setObjectName(objectName);
  box.exec();
}

}  // namespace

QString HelpTitle() { return ApplicationTitle() + HelpAbout::tr(" help"); }

QString HelpText() {
  // Composed in pieces, and with its double spaces, exactly as the program
  // has always shown it.
  return ApplicationTitle() + HelpAbout::tr(" creates a text file containing the names of ") +
         HelpAbout::tr("all files contained within the sub-folders of a parent folder.  For ") +
         HelpAbout::tr("example, if you select C:\\parent, and tell ") + ApplicationTitle() +
         HelpAbout::tr(" to scan sub-folders one level deep, it will generate a list containing ") +
         HelpAbout::tr(" all the files from C:\\parent\\child1\\, c:\\parent\\child2\\, etc.  ") +
         LineEnd() + LineEnd() +
         HelpAbout::tr("This list can be saved as a text file and used to create a ") +
         HelpAbout::tr("slideshow using image viewer programs such as IrfanView.");
}

QString AboutTitle() { return HelpAbout::tr("About ") + ApplicationTitle(); }

QString AboutText(int major, int minor, int revision) {
  const QString version =
      QString::number(major) + QLatin1Char('.') + QString::number(minor) +
      QString::number(revision);
  return ApplicationTitle() + LineEnd() + HelpAbout::tr("Version ") + version + LineEnd() +
         LineEnd() + HelpAbout::tr("Quenthorp") + LineEnd() + HelpAbout::tr("January 1999") + LineEnd() +
         HelpAbout::tr("https://www.quenthorp.example/");
}

QString AboutText() {
  return AboutText(VORANDELIX_VERSION_MAJOR, VORANDELIX_VERSION_MINOR,
                   VORANDELIX_VERSION_PATCH);
}

void ShowHelp(QWidget* parent) {
  ShowInformation(parent, QStringLiteral("msgHelp"), HelpTitle(), HelpText());
}

void ShowAbout(QWidget* parent) {
  ShowInformation(parent, QStringLiteral("msgAbout"), AboutTitle(), AboutText());
}

}  // namespace vorandelix::windows
