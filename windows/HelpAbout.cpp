#include "HelpAbout.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "host/Platform.h"

#ifndef VORANDELIX_VERSION_MAJOR
#error "The build gives the program's version as VORANDELIX_VERSION_MAJOR/MINOR/PATCH"
#endif

namespace vorandelix::windows {
namespace {

QString Tr(const char* text) {
  return QCoreApplication::translate("HelpAbout", text);
}

QString ApplicationTitle() { return Tr("Vorandelix"); }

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

QString HelpTitle() { return ApplicationTitle() + Tr(" help"); }

QString HelpText() {
  // Composed in pieces, and with its double spaces, exactly as the program
  // has always shown it.
  return ApplicationTitle() + Tr(" creates a text file containing the names of ") +
         Tr("all files contained within the sub-folders of a parent folder.  For ") +
         Tr("example, if you select C:\\parent, and tell ") + ApplicationTitle() +
         Tr(" to scan sub-folders one level deep, it will generate a list containing ") +
         Tr(" all the files from C:\\parent\\child1\\, c:\\parent\\child2\\, etc.  ") +
         LineEnd() + LineEnd() +
         Tr("This list can be saved as a text file and used to create a ") +
         Tr("slideshow using image viewer programs such as IrfanView.");
}

QString AboutTitle() { return Tr("About ") + ApplicationTitle(); }

QString AboutText(int major, int minor, int revision) {
  const QString version =
      QString::number(major) + QLatin1Char('.') + QString::number(minor) +
      QString::number(revision);
  return ApplicationTitle() + LineEnd() + Tr("Version ") + version + LineEnd() +
         LineEnd() + Tr("Quenthorp") + LineEnd() + Tr("January 1999") + LineEnd() +
         Tr("https://www.quenthorp.example/");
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
