#include "PatternBox.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopedValueRollback>

#include <iterator>

#include "BuildWords.h"
#include "WindowWords.h"
#include "Paths.h"
#include "engine/FilePattern.h"

namespace vorandelix::windows {
namespace {

const char* const kPatterns[] = {
    "*.jpg", "*.gif", "*.bmp", "*.tif", "*.avi", "*.mpg", "*.mpeg", "*.png",
    "*.lwf", "*.pcx", "*.tga", "*.pcd", "*.ras", "*.rle", "*.dib", "*.ico",
    "*.cur", "*.ani", "*.wav", "*.mid", "*.rmi", "*.aif", "*.wmf", "*.emf",
    "*.ppm", "*.pgm", "*.iff", "*.lbm", "*.psd", "*.cpt", "*.clp", "*.eps",
    "*.cam", "*.mov", "*.g3",  "*.*"};

// Today's common kinds, named, before the long list of single patterns.
struct Preset {
  const char* name;
  const char* pattern;
};
const Preset kPresets[] = {
    {QT_TRANSLATE_NOOP("WindowWords", "Pictures"),
     "*.jpg;*.jpeg;*.png;*.gif;*.webp;*.heic;*.tif;*.tiff;*.bmp"},
    {QT_TRANSLATE_NOOP("WindowWords", "Videos"), "*.mp4;*.mov;*.m4v;*.mkv;*.avi;*.webm"},
    {QT_TRANSLATE_NOOP("WindowWords", "Pictures and videos"),
     "*.jpg;*.jpeg;*.png;*.gif;*.webp;*.heic;*.tif;*.tiff;*.bmp;"
     "*.mp4;*.mov;*.m4v;*.mkv;*.avi;*.webm"},
};

}  // namespace

QValidator::State PatternValidator::validate(QString& input, int&) const {
  return engine::FilePattern::Parse(ToUtf8(input.trimmed())) ? Acceptable : Intermediate;
}

PatternBox::PatternBox(QWidget* parent) : QComboBox(parent) {
  setObjectName(QStringLiteral("cmbFileType"));
  setToolTip(WindowWords::tr("Select which types of files are included"));
  setEditable(true);
  // Typed patterns are checked before they become entries.
  setInsertPolicy(QComboBox::NoInsert);
  // Inline completion would turn a typed "*.TXT" into a longer entry that
  // merely starts the same way; the pattern used must be the one typed.
  setCompleter(nullptr);
  setMaxVisibleItems(16);
  lineEdit()->setValidator(new PatternValidator(this));
  // A preset shows its name and lists by its pattern, which its tooltip
  // shows.
  for (const Preset& preset : kPresets) {
    addItem(WindowWords::tr(preset.name), QLatin1String(preset.pattern));
    setItemData(count() - 1, QLatin1String(preset.pattern), Qt::ToolTipRole);
  }
  for (const char* pattern : kPatterns) addItem(QLatin1String(pattern));
  // The first single pattern, *.jpg, is chosen at the start.
  const int first = static_cast<int>(std::size(kPresets));
  setCurrentIndex(first);
  setEditText(itemText(first));

  // Leaving the field commits a pattern; one that is not (yet) a pattern
  // stays typed, without a message box that would eat the click that left
  // the field. Enter, or a build that would use it, says what is wrong.
  connect(lineEdit(), &QLineEdit::editingFinished, this, [this] { Commit(); });
  lineEdit()->installEventFilter(this);
}

QString PatternBox::Pattern() const {
  const int index = currentIndex();
  if (index < 0) return {};
  const QVariant pattern = itemData(index);
  return pattern.isValid() ? pattern.toString() : itemText(index);
}

void PatternBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    Commit();
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

bool PatternBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lineEdit() && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Commit();
      return true;
    }
  }
  return QComboBox::eventFilter(watched, event);
}

bool PatternBox::Commit() {
  if (committing_) return true;
  const QScopedValueRollback<bool> guard(committing_, true);
  const int selected = currentIndex();
  const QString typed = currentText().trimmed();
  if (selected >= 0 && itemText(selected) == typed) {
    setEditText(typed);
    return true;
  }
  const int existing = findText(typed, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (existing >= 0) {
    setCurrentIndex(existing);
    setEditText(typed);
    return true;
  }
  engine::PatternProblem problem = engine::PatternProblem::None;
  if (!engine::FilePattern::Parse(ToUtf8(typed), &problem)) {
    const QString previous = selected >= 0 ? itemText(selected) : QString();
    setEditText(previous);
    QMessageBox::warning(window(), WindowWords::tr("Vorandelix"),
                         BuildWords::Pattern(problem, typed) + QLatin1Char('\n') +
                             WindowWords::tr("The file type stays %1.").arg(previous));
    return false;
  }
  addItem(typed);
  setCurrentIndex(count() - 1);
  setEditText(typed);
  return true;
}

bool PatternBox::Choose(const QString& pattern) {
  int found = findData(pattern);
  if (found < 0) found = findText(pattern, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found < 0) {
    if (!engine::FilePattern::Parse(ToUtf8(pattern))) return false;
    addItem(pattern);
    found = count() - 1;
  }
  setCurrentIndex(found);
  setEditText(itemText(found));
  return true;
}

}  // namespace vorandelix::windows

#include "moc_PatternBox.cpp"
