/*
 * Builds the texts of the Help and About messages and shows them. The About text joins the
 * program's name, a version from the build's version macros and fixed lines with the host's line
 * end. The Help page is HTML built from translated paragraphs, with example paths and viewer names
 * from host::ExampleForHelp and a key table from kKeyLines. ShowHelp opens it in a non-modal
 * dialog, reused while it stays open, and ShowAbout passes an information box to ShowMessageBox.
 * Every text shown goes through the HelpAbout translation context.
 */
#include "HelpAbout.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTextBrowser>
#include <QVBoxLayout>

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
  // tr() here uses the context named HelpAbout, the same name the QT_TRANSLATE_NOOP marks below
  // use, so the table entries and the direct calls share one set of translations.
  Q_DECLARE_TR_FUNCTIONS(HelpAbout)
};

// ---------------------------------------------------------------------------
// The keys the Help page names, in the order it names them. A command that
// gets a key of its own adds its line here, and its name to the translations
// (cmake --build build --target update_translations).
struct KeyLine {
  // Turned into text only when the page is built, in the platform's own form for key names.
  QKeyCombination key;
  // Untranslated source text: QT_TRANSLATE_NOOP only marks it, and HelpPage passes it through tr()
  // when it builds the table.
  const char* command;
};
const KeyLine kKeyLines[] = {
    {Qt::Key_F5, QT_TRANSLATE_NOOP("HelpAbout", "New List")},
    {Qt::Key_F6, QT_TRANSLATE_NOOP("HelpAbout", "Append List")},
    {Qt::CTRL | Qt::Key_O, QT_TRANSLATE_NOOP("HelpAbout", "Open List")},
    {Qt::CTRL | Qt::Key_S, QT_TRANSLATE_NOOP("HelpAbout", "Save List")},
    {Qt::CTRL | Qt::SHIFT | Qt::Key_S, QT_TRANSLATE_NOOP("HelpAbout", "Save List As")},
    {Qt::Key_F9, QT_TRANSLATE_NOOP("HelpAbout", "Play List from the caret's line")},
    {Qt::SHIFT | Qt::Key_F9, QT_TRANSLATE_NOOP("HelpAbout", "Play List from the top")},
    {Qt::CTRL | Qt::Key_F, QT_TRANSLATE_NOOP("HelpAbout", "Find")},
    {Qt::Key_F3, QT_TRANSLATE_NOOP("HelpAbout", "Find Next")},
    {Qt::SHIFT | Qt::Key_F3, QT_TRANSLATE_NOOP("HelpAbout", "Find Previous")},
    {Qt::Key_F1, QT_TRANSLATE_NOOP("HelpAbout", "Help")},
};
// ---------------------------------------------------------------------------

QString ApplicationTitle() { return HelpAbout::tr("Vorandelix"); }

QString LineEnd() {
  // Built from data() and size(), so kLineEnd needs no terminating null.
  return QString::fromLatin1(host::kLineEnd.data(),
                             static_cast<qsizetype>(host::kLineEnd.size()));
}

// "a", "a and b", "a, b and c".
QString Enumeration(const std::vector<std::string>& names) {
  QStringList words;
  for (const std::string& name : names) words << QString::fromStdString(name);
  // No names give an empty string, and one name gives itself, with no joining word.
  if (words.size() < 2) return words.join(QString());
  // All but the last name are joined by the translated comma and the last is added by the
  // translated "and": {a, b, c} gives "a, b", then "a, b and c".
  const QString last = words.takeLast();
  //: Joins the names of programs: "feh, nsxiv and mpv".
  return HelpAbout::tr("%1 and %2").arg(words.join(HelpAbout::tr(", ")), last);
}

void ShowInformation(QWidget* parent, const QString& objectName, const QString& title,
                     const QString& text, bool busy) {
  // A plain box with one Ok button; its object name is set before ShowMessageBox takes it.
  auto* box = new QMessageBox(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
  box->setObjectName(objectName);
  ShowMessageBox(box, busy);
}

}  // namespace

QString HelpTitle() {
  //: The title of the Help message; %1 is the program's name.
  return HelpAbout::tr("%1 help").arg(ApplicationTitle());
}

QString AboutTitle() { return HelpAbout::tr("About %1").arg(ApplicationTitle()); }

// Takes the numbers as arguments; the overload without them supplies the build's version macros.
QString AboutText(int major, int minor, int revision) {
  const QString version =
      QString::number(major) + QLatin1Char('.') + QString::number(minor) +
      QString::number(revision);
  // Lines are separated by the host's line end, and two in a row leave a blank line between the
  // blocks.
  return ApplicationTitle() + LineEnd() + HelpAbout::tr("Version %1").arg(version) + LineEnd() +
         LineEnd() + HelpAbout::tr("Quenthorp") + LineEnd() + HelpAbout::tr("January 1999") +
         LineEnd() + HelpAbout::tr("https://www.quenthorp.example/") + LineEnd() + LineEnd() +
         HelpAbout::tr("Free software under the GNU General Public License, version 3 or later.");
}

QString AboutText() {
  return AboutText(VORANDELIX_VERSION_MAJOR, VORANDELIX_VERSION_MINOR,
                   VORANDELIX_VERSION_PATCH);
}

QString HelpPage() {
  // The paths and viewer names the page uses come from here rather than from the translated texts.
  const host::HelpExample example = host::ExampleForHelp();
  // Paths and commands are shown whole: a line may not break after a slash
  // or a hyphen (a word joiner follows each) nor at a space (a no-break
  // space).
  const auto code = [](const QString& text) {
    QString whole = text;
    // U+2060 is the word joiner: after each slash it forbids a break there, so "/a/b" stays on one
    // line.
    whole.replace(QLatin1Char('/'), QStringLiteral("/\u2060"));
    whole.replace(QLatin1Char('\\'), QStringLiteral("\\\u2060"));
    whole.replace(QLatin1Char('-'), QStringLiteral("-\u2060"));
    // U+00A0 is the no-break space.
    whole.replace(QLatin1Char(' '), QChar(0x00A0));
    // Escaping comes after the replacements; the inserted characters are not special in HTML, so
    // they pass through unchanged.
    return QStringLiteral("<code>%1</code>").arg(whole.toHtmlEscaped());
  };
  const auto path = [&](const std::string& text) { return code(QString::fromStdString(text)); };
  const auto heading = [](const QString& text) {
    return QStringLiteral("<h3>%1</h3>").arg(text.toHtmlEscaped());
  };
  // Unlike heading, this does not escape: callers pass text already escaped, with <code> pieces in
  // it.
  const auto paragraph = [](const QString& html) { return QStringLiteral("<p>%1</p>").arg(html); };
  const auto escaped = [](const QString& text) { return text.toHtmlEscaped(); };

  QString page;
  // The translation is escaped first and the arguments, already HTML, go in after, so their markup
  // is not escaped twice.
  page += paragraph(
      escaped(HelpAbout::tr("%1 makes lists of files, mostly pictures, videos and sound, for "
                            "slideshow programs and media players."))
          .arg(ApplicationTitle()));
  page += paragraph(
      escaped(HelpAbout::tr("For example, if you select %1 and tell %2 to scan sub-folders one "
                            "level deep, it lists all the files from %3, %4 and the other "
                            "folders in it."))
          .arg(path(example.parent), ApplicationTitle(), path(example.child1),
               path(example.child2)));

  page += heading(HelpAbout::tr("Making a list"));
  page += paragraph(escaped(HelpAbout::tr(
      "Choose the folder in the folder list, type its path and press Enter, or drop it on "
      "the window. Tick how deep to go: 1, 2 or 3 levels of sub-folders, or all of them; "
      "Parent Folder adds the folder's own files.")));
  // Each wildcard is passed in as code, so no translation can change or break it.
  page += paragraph(
      escaped(HelpAbout::tr("The file pattern says which files to list: %1 stands for any "
                            "number of characters, %2 for exactly one, and several patterns "
                            "are separated by %3, as in %4. Letter case does not matter, and "
                            "hidden files and folders are left out."))
          .arg(code(QStringLiteral("*")), code(QStringLiteral("?")), code(QStringLiteral(";")),
               code(QStringLiteral("*.jpg;*.png"))));
  page += paragraph(escaped(HelpAbout::tr(
      "New List replaces the list with the files found, sorted by folder and then by name; "
      "Append List adds them to the end. While a list is made, Stop or Escape ends it, and "
      "the folders listed so far stay.")));
  page += paragraph(escaped(HelpAbout::tr(
      "Order puts the files a build adds by name, by the date each picture was taken (across "
      "folders, or folder by folder; a file without one by the time it was last changed), "
      "or shuffled. A seed typed beside it shuffles the same files the same way again; "
      "without one, Results says which seed was drawn.")));

  page += heading(HelpAbout::tr("Working with the list"));
  page += paragraph(escaped(HelpAbout::tr(
      "The list can be edited like any text. Beside it the preview shows the picture on the "
      "caret's line; a double-click opens the line's file in the system's program for it. "
      "Find looks for a text in any letter case.")));

  page += heading(HelpAbout::tr("Saving and playing"));
  page += paragraph(escaped(HelpAbout::tr(
      "Save List writes the list as a text file, one full path a line. A star in the title "
      "means the list has changes that are not saved; %1 asks before it lets them go.")).arg(
      ApplicationTitle()));
  page += paragraph(escaped(HelpAbout::tr(
      "Save List As can write an M3U8 playlist instead, with paths relative to the "
      "playlist's folder if you like, so that it keeps working when the library moves. Open "
      "List loads a saved list or playlist.")));
  // The viewer names are plain text, so their joined list is escaped before it goes in, unlike the
  // code pieces.
  page += paragraph(
      escaped(HelpAbout::tr("Play List shows the list as it is on screen, edits included, in "
                            "the first of %1 that is installed, from the caret's line; a list "
                            "with videos goes to mpv, which shows its pictures for a few "
                            "seconds each. Play Options in the File menu set full screen and "
                            "the time per picture."))
          .arg(escaped(Enumeration(example.viewers))));
  // The commands are given as code, so the no-break rules keep each one whole.
  page += paragraph(
      escaped(HelpAbout::tr("To play a saved list yourself: %1 or %2. (Given the list with "
                            "%3, feh writes it back when it quits, without the lines it could "
                            "not show.)"))
          .arg(code(QStringLiteral("feh -f - < list.txt")),
               code(QStringLiteral("mpv --playlist=list.txt")), code(QStringLiteral("--filelist"))));

  page += heading(HelpAbout::tr("Keys"));
  // A table keeps each key beside its command; nowrap keeps a chord like Ctrl+Shift+S on one line.
  page += QStringLiteral("<table cellpadding=\"2\">");
  for (const KeyLine& line : kKeyLines) {
    // Both cells are escaped because each is plain text; the command is translated only here.
    page += QStringLiteral("<tr><td style=\"white-space: nowrap\"><b>%1</b></td><td>%2</td></tr>")
                .arg(QKeySequence(line.key).toString(QKeySequence::NativeText).toHtmlEscaped(),
                     HelpAbout::tr(line.command).toHtmlEscaped());
  }
  page += QStringLiteral("</table>");
  return page;
}

void ShowHelp(QWidget* parent, bool) {
  // A page to read beside the window, not a question: it waits for nothing,
  // and F1 again brings the open one forward.
  if (auto* open = parent->findChild<QDialog*>(QStringLiteral("msgHelp"))) {
    open->raise();
    open->activateWindow();
    return;
  }
  auto* window = new QDialog(parent);
  window->setObjectName(QStringLiteral("msgHelp"));
  window->setWindowTitle(HelpTitle());
  window->setAttribute(Qt::WA_DeleteOnClose);
  auto* text = new QTextBrowser;
  text->setObjectName(QStringLiteral("txtHelp"));
  text->setHtml(HelpPage());
  // Read by keys too: arrows, Page Down and Ctrl+End move through it.
  text->setTextInteractionFlags(Qt::TextBrowserInteraction | Qt::TextSelectableByKeyboard);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // Close emits rejected; reject closes the dialog, and WA_DeleteOnClose then deletes it.
  QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::reject);
  auto* layout = new QVBoxLayout(window);
  layout->addWidget(text);
  layout->addWidget(buttons);
  // Enter closes it, as it closed the message it replaces.
  QPushButton* close = buttons->button(QDialogButtonBox::Close);
  close->setDefault(true);
  // About 80 average characters wide and 42 lines high in the dialog's font, so its size follows
  // the font.
  window->resize(window->fontMetrics().averageCharWidth() * 80,
                 window->fontMetrics().height() * 42);
  window->show();
  // Focus starts in the text, so the keys move through the page at once.
  text->setFocus();
}

void ShowAbout(QWidget* parent, bool busy) {
  ShowInformation(parent, QStringLiteral("msgAbout"), AboutTitle(), AboutText(), busy);
}

}  // namespace vorandelix::windows
