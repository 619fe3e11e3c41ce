#include "ListView.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>

#include "host/Platform.h"

namespace vorandelix::windows {
namespace {

// QScintilla's accessible interface for the editor counts every character
// from the start of the list to the caret at each caret move, whether or not
// anything listens: a quarter of a second per key near the end of a list of
// a million lines. Unless assistive technology is already active when the
// list is first asked for its interface, it gets Qt's plain one for a
// widget, which names it and says that it is editable text.
QAccessibleInterface* PlainListAccessible(const QString& className, QObject* object) {
  if (QAccessible::isActive() ||
      className != QLatin1String(ListView::staticMetaObject.className()) ||
      !object->isWidgetType()) {
    return nullptr;
  }
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::EditableText);
}

}  // namespace

QColor CaretLineColor(const QPalette& palette) {
  // A tint of the selection's colour on the list's background: a shade
  // away from it, far from the text's colour, and plainly not a selection.
  constexpr int kTint = 14;  // percent
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  const QColor tint = palette.color(QPalette::Active, QPalette::Highlight);
  const auto mix = [](int from, int to) { return from + (to - from) * kTint / 100; };
  return QColor(mix(base.red(), tint.red()), mix(base.green(), tint.green()),
                mix(base.blue(), tint.blue()));
}

ListView::ListView(QWidget* parent) : QsciScintilla(parent) {
  static const bool plainAccessible = [] {
    QAccessible::installFactory(PlainListAccessible);
    return true;
  }();
  (void)plainAccessible;
  // Scintilla keeps a style byte beside every byte of text, for syntax
  // colouring. A list of file names has none, and without them a big list
  // takes a third less memory. QsciScintilla's own bookkeeping points at the
  // document it made first, so that one is kept alive and given back in the
  // destructor.
  firstDocument_ = SendScintillaPtrResult(SCI_GETDOCPOINTER);
  SendScintilla(SCI_ADDREFDOCUMENT, 0UL, firstDocument_);
  auto* document = reinterpret_cast<void*>(
      SendScintilla(SCI_CREATEDOCUMENT, 0UL, long{SC_DOCUMENTOPTION_STYLES_NONE}));
  SendScintilla(SCI_SETDOCPOINTER, 0UL, document);
  SendScintilla(SCI_RELEASEDOCUMENT, 0UL, document);  // the editor holds it now

  // The document's own settings: UTF-8 text, and only the line end of list
  // files ends a line (LF, or CR LF on Windows); Enter types it. The
  // Unicode line and paragraph separators stay characters of a name; they
  // are shown as marked blocks ("LS", "PS", "NEL") on their line, and a
  // noncharacter as its bytes ("xEF" "xB7" "x90").
  SendScintilla(SCI_SETEOLMODE, host::kLineEnd == "\r\n" ? long{SC_EOL_CRLF} : long{SC_EOL_LF});
  setUtf8(true);
  SendScintilla(SCI_SETLINEENDTYPESALLOWED, long{SC_LINE_END_TYPE_DEFAULT});
  SendScintilla(SCI_SETUNDOCOLLECTION, 1L);

  // A plain text area in the system's font and colours (QsciScintilla takes
  // them from the application): no wrapping, no margins for line numbers,
  // markers or folding, a little room before the text.
  setWrapMode(WrapNone);
  SendScintilla(SCI_SETMARGINS, 0L);
  SendScintilla(SCI_SETMARGINLEFT, 0UL, 4L);
  setCaretForegroundColor(palette().color(QPalette::Text));
  ShowCaretLine();
  // The horizontal scroll bar follows the longest line shown so far rather
  // than a fixed width.
  SendScintilla(SCI_SETSCROLLWIDTH, 1L);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1L);

  // Redo by Ctrl+Shift+Z as well as Ctrl+Y, as in the other text fields.
  if (QsciCommand* redo = standardCommands()->find(QsciCommand::Redo)) {
    redo->setAlternateKey((Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toCombined());
  }

  // The editor's one-stroke line and case commands (Ctrl+D duplicates a
  // line, Ctrl+U lower-cases, ...) would change a file name with a slip of
  // the finger, and a text field has none of them: they are taken off.
  for (const QsciCommand::Command command :
       {QsciCommand::SelectionDuplicate, QsciCommand::LineDuplicate,
        QsciCommand::LineCut, QsciCommand::LineDelete, QsciCommand::LineCopy,
        QsciCommand::LineTranspose, QsciCommand::SelectionLowerCase,
        QsciCommand::SelectionUpperCase}) {
    if (QsciCommand* unwanted = standardCommands()->find(command)) {
      unwanted->setKey(0);
      unwanted->setAlternateKey(0);
    }
  }

  UseModificationEvents();
  // Each build step holds a mark of its own, which the editor reports back
  // whenever undo or redo passes it.
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this,
          [this](int, int type, const char*, int, int, int, int, int, int token, int) {
            if (type & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT)) {
              // Only the user's own edits are reported this way (see
              // UseModificationEvents); undo and redo are not. An edit of
              // the user's ends what Redo could bring back.
              if (type & SC_PERFORMED_USER) {
                editsInHistory_ = true;
                ForgetUndone();
              }
              return;
            }
            if (!(type & SC_MOD_CONTAINER)) return;
            if (type & SC_PERFORMED_UNDO) passed_.push_back(-token);
            if (type & SC_PERFORMED_REDO) passed_.push_back(token);
          });
}

void ListView::ShowCaretLine() {
  setCaretLineVisible(true);
  setCaretLineBackgroundColor(CaretLineColor(palette()));
  SendScintilla(SCI_SETCARETLINEVISIBLEALWAYS, 1L);
}

qint64 ListView::FileCount() const {
  const auto lines = static_cast<qint64>(SendScintilla(SCI_GETLINECOUNT));
  const bool lastEmpty = SendScintilla(SCI_LINELENGTH, static_cast<unsigned long>(lines - 1)) == 0;
  return lastEmpty ? lines - 1 : lines;
}

void ListView::CheckFileCount() {
  const qint64 files = FileCount();
  if (files == fileCountShown_) return;
  fileCountShown_ = files;
  emit FileCountChanged(files);
}

void ListView::Undo() {
  EndUndoStep();
  undo();
  CheckChanged();
}

void ListView::Redo() {
  EndUndoStep();
  redo();
  CheckChanged();
}

void ListView::undo() {
  QsciScintilla::undo();
  ApplyUndoneSteps();
}

void ListView::redo() {
  QsciScintilla::redo();
  ApplyUndoneSteps();
}

void ListView::ApplyUndoneSteps() {
  while (!passed_.empty()) {
    const int mark = passed_.front();
    passed_.erase(passed_.begin());
    const int step = mark < 0 ? -mark : mark;
    const auto edit = std::find_if(builds_.begin(), builds_.end(),
                                   [&](const BuildEdit& e) { return e.step == step; });
    // Undo lands where the step's edit left the list, and Redo where it
    // found it: the list from `start` on is the other side of the step.
    if (edit != builds_.end() && edit->onScreen == (mark < 0)) {
      const std::string_view shown = Text().substr(std::min(edit->start, Text().size()));
      std::string replaced(shown);
      ReplaceFrom(edit->start, edit->other);
      edit->other = std::move(replaced);
      edit->onScreen = !edit->onScreen;
      SendScintilla(SCI_GOTOPOS, static_cast<unsigned long>(edit->start));
    }
    if (mark < 0) {
      emit BuildStepUndone(step);
    } else {
      emit BuildStepRedone(step);
    }
  }
}

void ListView::ReplaceFrom(std::size_t start, std::string_view text) {
  const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETTEXTLENGTH));
  const bool readOnly = isReadOnly();
  if (readOnly) setReadOnly(false);
  SendScintilla(SCI_SETMODEVENTMASK, 0L);
  SendScintilla(SCI_SETUNDOCOLLECTION, 0L);
  if (start < length) {
    SendScintilla(SCI_DELETERANGE, static_cast<unsigned long>(start),
                  static_cast<long>(length - start));
  }
  if (!text.empty()) SendScintilla(SCI_APPENDTEXT, text.size(), text.data());
  SendScintilla(SCI_SETUNDOCOLLECTION, 1L);
  UseModificationEvents();
  if (readOnly) setReadOnly(true);
}

void ListView::ForgetUndone() {
  std::erase_if(builds_, [](const BuildEdit& edit) { return !edit.onScreen; });
}

void ListView::CheckChanged() {
  // Checked after every edit of the list's, the user's and the builds'; so
  // is the number of files.
  CheckFileCount();
  const bool changed = Changed();
  if (changed == changedShown_) return;
  changedShown_ = changed;
  emit ChangedChanged(changed);
}

bool ListView::Changed() const {
  return savedListGone_ || SendScintilla(SCI_GETMODIFY) != 0;
}

void ListView::MarkSaved() {
  SendScintilla(SCI_SETSAVEPOINT);
  savedListGone_ = false;
  editsInHistory_ = false;
  CheckChanged();
}

ListView::~ListView() {
  SendScintilla(SCI_SETDOCPOINTER, 0UL, firstDocument_);
  SendScintilla(SCI_RELEASEDOCUMENT, 0UL, firstDocument_);
}

std::string_view ListView::Text() const {
  const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETTEXTLENGTH));
  if (length == 0) return {};
  // Scintilla keeps a gap in its buffer where the last edit was; asking for
  // the pointer moves the gap to the end, so the text is one piece.
  const auto* bytes = static_cast<const char*>(SendScintillaPtrResult(SCI_GETCHARACTERPOINTER));
  return {bytes, length};
}

bool ListView::IsEmpty() const { return SendScintilla(SCI_GETTEXTLENGTH) == 0; }

void ListView::ReplaceAll(std::string_view text) {
  if (text.empty() && IsEmpty()) return;
  // The undo history before the replaced list would hold it a second time
  // (as the text once added), on top of the copy the replacement keeps.
  if (!stepOpen_ && !editsInHistory_) {
    // Forgetting the history moves the editor's save point to the list on
    // screen, whatever it is.
    if (Changed()) savedListGone_ = true;
    SendScintilla(SCI_EMPTYUNDOBUFFER);
    builds_.clear();
  }
  BeginBuildEdit(0);
  ReplaceFrom(0, text);
  CheckChanged();
}

void ListView::Append(std::string_view text) {
  if (text.empty()) return;
  const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETTEXTLENGTH));
  BeginBuildEdit(length);
  ReplaceFrom(length, text);
  CheckChanged();
}

void ListView::ExpectAppend(std::size_t bytes) {
  // The editor grows its buffer once the room left is no more than what
  // comes: a little more than was asked keeps the last piece from doing so.
  constexpr std::size_t kSlack = 4096;
  const auto length = static_cast<std::size_t>(SendScintilla(SCI_GETTEXTLENGTH));
  SendScintilla(SCI_ALLOCATE, static_cast<unsigned long>(length + bytes + kSlack));
}

void ListView::EndUndoStep() { stepOpen_ = false; }

void ListView::BeginBuildEdit(std::size_t start) {
  if (!stepOpen_) {
    // A new step ends what Redo could bring back, in the history and here.
    ForgetUndone();
    stepOpen_ = true;
    builds_.push_back({++buildStep_, start, std::string(Text().substr(start)), true});
    SendScintilla(SCI_ADDUNDOACTION, static_cast<unsigned long>(buildStep_), 0L);
    return;
  }
  // A later edit of the open step that starts before it: what the step
  // replaced grows by the part of the list between the two.
  BuildEdit& edit = builds_.back();
  if (start < edit.start) {
    edit.other.insert(0, Text().substr(start, edit.start - start));
    edit.start = start;
  }
}


void ListView::UseModificationEvents() {
  // Scintilla reports every edit with a copy of the text changed, and
  // QScintilla turns that into an accessibility event, converting the text,
  // whether or not anything listens. For a whole list that is two more copies
  // of it, so edits are reported only while assistive technology is active.
  // The marks of build steps are always reported: they cost nothing.
  // The user's own edits are reported too (SC_PERFORMED_USER picks them
  // out, undo and redo aside): they are as small as what was typed, pasted
  // or deleted, and they tell whether the history holds work not saved.
  SendScintilla(SCI_SETMODEVENTMASK,
                QAccessible::isActive() ? long{SC_MODEVENTMASKALL}
                                        : long{SC_MOD_CONTAINER | SC_PERFORMED_USER});
}

bool ListView::event(QEvent* event) {
  if (event->type() == QEvent::Paint) {
    const bool done = QsciScintilla::event(event);
    if (hasFocus()) PaintFocusFrame();
    return done;
  }
  if (event->type() == QEvent::PaletteChange) {
    const bool done = QsciScintilla::event(event);
    ShowCaretLine();
    return done;
  }
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
      EndUndoStep();
      break;
    case QEvent::FocusIn:
      UseModificationEvents();
      break;
    default:
      break;
  }
  const bool done = QsciScintilla::event(event);
  switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::ShortcutOverride:
      // The list's own Undo and Redo keys reach the editor here.
      ApplyUndoneSteps();
      CheckChanged();
      break;
    default:
      break;
  }
  return done;
}

void ListView::PaintFocusFrame() {
  // Text areas show no focus in some styles (Fusion among them), only the
  // caret; the list shows it as the window's text fields do, on its frame.
  QPainter painter(this);
  painter.setClipRegion(QRegion(rect()) - QRegion(contentsRect()));
  QStyleOptionFrame frame;
  frame.initFrom(this);
  frame.rect = rect();
  frame.lineWidth = frameWidth();
  frame.state |= QStyle::State_Sunken | QStyle::State_HasFocus;
  style()->drawPrimitive(QStyle::PE_FrameLineEdit, &frame, &painter, this);
}

bool ListView::viewportEvent(QEvent* event) {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::Drop:
      EndUndoStep();
      break;
    default:
      break;
  }
  const bool done = QsciScintilla::viewportEvent(event);
  switch (event->type()) {
    case QEvent::Drop:
    case QEvent::MouseButtonRelease:
    case QEvent::ContextMenu:
      CheckChanged();
      break;
    default:
      break;
  }
  return done;
}

bool ListView::focusNextPrevChild(bool next) {
  // QScintilla keeps Tab for indenting; in the list it moves the focus, as
  // everywhere else in the window.
  return QAbstractScrollArea::focusNextPrevChild(next);
}

}  // namespace vorandelix::windows

#include "moc_ListView.cpp"
