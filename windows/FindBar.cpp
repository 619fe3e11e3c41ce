#include "windows/FindBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorandelix::windows {
namespace {

struct Match {
  std::size_t start;
  std::size_t end;
};

// Text to find in UTF-8 bytes, in any case: each of its characters matches
// any of its case forms (lower, upper, title and folded case), whatever
// their length in bytes. The list is searched where it lies, without a
// copy: a byte that cannot begin the first character is passed over with
// one look-up.
class Pattern {
 public:
  explicit Pattern(const QString& text) {
    for (const char32_t c : text.toUcs4()) {
      std::vector<std::string> forms;
      for (const char32_t form : {c, QChar::toLower(c), QChar::toUpper(c), QChar::toTitleCase(c),
                                  QChar::toCaseFolded(c)}) {
        const QByteArray bytes = QString::fromUcs4(&form, 1).toUtf8();
        std::string encoded(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        if (std::find(forms.begin(), forms.end(), encoded) == forms.end()) forms.push_back(encoded);
      }
      characters_.push_back(std::move(forms));
    }
    if (!characters_.empty()) {
      for (const std::string& form : characters_.front()) {
        canBegin_[static_cast<unsigned char>(form.front())] = true;
      }
    }
    // Most names are found by ASCII text: then the bytes, folded, skip
    // ahead as far as the text allows (Boyer-Moore-Horspool), forward by
    // the last byte, backward by the first.
    for (unsigned c = 0; c < 256; ++c) {
      fold_[c] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    const QByteArray bytes = text.toUtf8();
    ascii_ = std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii_ && !bytes.isEmpty()) {
      for (const char c : bytes) folded_ += Fold(c);
      const std::size_t length = folded_.size();
      std::array<std::size_t, 256> ahead;
      std::array<std::size_t, 256> back;
      ahead.fill(length);
      back.fill(length);
      for (std::size_t i = 0; i + 1 < length; ++i) {
        ahead[static_cast<unsigned char>(folded_[i])] = length - 1 - i;
      }
      for (std::size_t i = length - 1; i >= 1; --i) back[static_cast<unsigned char>(folded_[i])] = i;
      for (unsigned c = 0; c < 256; ++c) {
        skipAhead_[c] = ahead[static_cast<unsigned char>(fold_[c])];
        skipBack_[c] = back[static_cast<unsigned char>(fold_[c])];
      }
    }
  }

  bool IsEmpty() const { return characters_.empty(); }

  // The first match that begins at `from` or after it.
  std::optional<Match> FindForward(std::string_view text, std::size_t from) const {
    if (ascii_) {
      const std::size_t length = folded_.size();
      for (std::size_t at = from; at + length <= text.size();
           at += skipAhead_[static_cast<unsigned char>(text[at + length - 1])]) {
        if (EqualsFolded(text, at)) return Match{at, at + length};
      }
      return std::nullopt;
    }
    for (std::size_t at = from; at < text.size(); ++at) {
      if (!canBegin_[static_cast<unsigned char>(text[at])]) continue;
      if (const std::optional<std::size_t> end = MatchAt(text, at)) return Match{at, *end};
    }
    return std::nullopt;
  }

  // The last match that begins before `before`.
  std::optional<Match> FindBackward(std::string_view text, std::size_t before) const {
    if (ascii_) {
      const std::size_t length = folded_.size();
      if (before == 0 || text.size() < length) return std::nullopt;
      std::size_t at = std::min(before - 1, text.size() - length);
      while (true) {
        if (EqualsFolded(text, at)) return Match{at, at + length};
        const std::size_t skip = skipBack_[static_cast<unsigned char>(text[at])];
        if (skip > at) return std::nullopt;
        at -= skip;
      }
    }
    for (std::size_t at = std::min(before, text.size()); at-- > 0;) {
      if (!canBegin_[static_cast<unsigned char>(text[at])]) continue;
      if (const std::optional<std::size_t> end = MatchAt(text, at)) return Match{at, *end};
    }
    return std::nullopt;
  }

 private:
  char Fold(char c) const { return fold_[static_cast<unsigned char>(c)]; }

  bool EqualsFolded(std::string_view text, std::size_t at) const {
    for (std::size_t i = 0; i < folded_.size(); ++i) {
      if (Fold(text[at + i]) != folded_[i]) return false;
    }
    return true;
  }

  std::optional<std::size_t> MatchAt(std::string_view text, std::size_t at) const {
    for (const std::vector<std::string>& forms : characters_) {
      // The forms of one character are whole UTF-8 sequences, none the
      // beginning of another, so at most one of them matches.
      const auto form = std::find_if(forms.begin(), forms.end(), [&](const std::string& f) {
        return text.compare(at, f.size(), f) == 0;
      });
      if (form == forms.end()) return std::nullopt;
      at += form->size();
    }
    return at;
  }

  std::vector<std::vector<std::string>> characters_;
  std::array<bool, 256> canBegin_{};
  bool ascii_ = false;
  std::string folded_;
  std::array<char, 256> fold_{};
  std::array<std::size_t, 256> skipAhead_{};
  std::array<std::size_t, 256> skipBack_{};
};

}  // namespace

FindBar::FindBar(QsciScintilla& list, QWidget* parent) : QWidget(parent), list_(list) {
  setObjectName(QStringLiteral("frmFind"));

  auto* label = new QLabel(tr("F&ind:"), this);
  txtFind = new QLineEdit(this);
  txtFind->setObjectName(QStringLiteral("txtFind"));
  txtFind->setClearButtonEnabled(true);
  txtFind->setToolTip(tr("Text to find in the list, in upper or lower case"));
  label->setBuddy(txtFind);
  cmdFindNext = new QToolButton(this);
  cmdFindNext->setObjectName(QStringLiteral("cmdFindNext"));
  // Arrows rather than words leave the room for the words about the search.
  cmdFindNext->setArrowType(Qt::DownArrow);
  cmdFindNext->setAccessibleName(tr("Next"));
  cmdFindNext->setToolTip(tr("Find the next place (F3)"));
  cmdFindPrevious = new QToolButton(this);
  cmdFindPrevious->setObjectName(QStringLiteral("cmdFindPrevious"));
  cmdFindPrevious->setArrowType(Qt::UpArrow);
  cmdFindPrevious->setAccessibleName(tr("Previous"));
  cmdFindPrevious->setToolTip(tr("Find the previous place (Shift+F3)"));
  lblFindState = new QLabel(this);
  lblFindState->setObjectName(QStringLiteral("lblFindState"));
  lblFindState->setTextFormat(Qt::PlainText);
  // The words take the room there is; they never widen the window.
  lblFindState->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  cmdFindClose = new QToolButton(this);
  cmdFindClose->setObjectName(QStringLiteral("cmdFindClose"));
  cmdFindClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  cmdFindClose->setAutoRaise(true);
  cmdFindClose->setToolTip(tr("Close the find bar (Escape)"));
  cmdFindClose->setAccessibleName(tr("Close"));

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 2, 0, 0);
  layout->addWidget(label);
  // Room for a name in the field, before the words about the search.
  txtFind->setMinimumWidth(txtFind->fontMetrics().averageCharWidth() * 14);
  layout->addWidget(txtFind, 1);
  layout->addWidget(cmdFindNext);
  layout->addWidget(cmdFindPrevious);
  layout->addWidget(lblFindState, 1);
  layout->addWidget(cmdFindClose);

  actFind = new QAction(tr("&Find in List..."), this);
  actFind->setObjectName(QStringLiteral("mnuFind"));
  actFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  actFindNext = new QAction(tr("Find &Next"), this);
  actFindNext->setObjectName(QStringLiteral("mnuFindNext"));
  actFindNext->setShortcut(QKeySequence(Qt::Key_F3));
  actFindPrevious = new QAction(tr("Find Pre&vious"), this);
  actFindPrevious->setObjectName(QStringLiteral("mnuFindPrevious"));
  actFindPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));

  connect(actFind, &QAction::triggered, this, &FindBar::Open);
  connect(actFindNext, &QAction::triggered, this, &FindBar::FindNext);
  connect(actFindPrevious, &QAction::triggered, this, &FindBar::FindPrevious);
  connect(cmdFindNext, &QToolButton::clicked, this, &FindBar::FindNext);
  connect(cmdFindPrevious, &QToolButton::clicked, this, &FindBar::FindPrevious);
  connect(cmdFindClose, &QToolButton::clicked, this, &FindBar::Close);
  // Typing finds as it goes, from where the last find began, so that a
  // longer text keeps the place if it still matches there.
  connect(txtFind, &QLineEdit::textEdited, this, [this] { Find(Direction::Forward, true); });
  txtFind->installEventFilter(this);
  hide();
}

QWidget* FindBar::Field() const { return txtFind; }

QList<QAction*> FindBar::Actions() const { return {actFind, actFindNext, actFindPrevious}; }

void FindBar::Open() {
  show();
  txtFind->setFocus(Qt::ShortcutFocusReason);
  txtFind->selectAll();
}

void FindBar::FindNext() {
  if (txtFind->text().isEmpty()) return Open();
  Find(Direction::Forward, false);
}

void FindBar::FindPrevious() {
  if (txtFind->text().isEmpty()) return Open();
  Find(Direction::Backward, false);
}

void FindBar::Close() {
  list_.setFocus(Qt::OtherFocusReason);
  hide();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == txtFind && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (key->modifiers() & Qt::ShiftModifier) {
          FindPrevious();
        } else {
          FindNext();
        }
        return true;
      case Qt::Key_Escape:
        Close();
        return true;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void FindBar::Find(Direction direction, bool fromSelectionStart) {
  const Pattern pattern(txtFind->text());
  if (pattern.IsEmpty()) {
    lblFindState->clear();
    return;
  }
  // The list in one piece (the editor closes the gap left by the last edit).
  const long length = list_.SendScintilla(QsciScintilla::SCI_GETLENGTH);
  const std::string_view text(
      length > 0 ? static_cast<const char*>(
                       list_.SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER))
                 : "",
      static_cast<std::size_t>(length));
  const auto selectionStart =
      static_cast<std::size_t>(list_.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART));
  const auto selectionEnd =
      static_cast<std::size_t>(list_.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND));
  std::optional<Match> found;
  bool wrapped = false;
  if (direction == Direction::Forward) {
    found = pattern.FindForward(text, fromSelectionStart ? selectionStart : selectionEnd);
    if (!found) {
      found = pattern.FindForward(text, 0);
      wrapped = found.has_value();
    }
  } else {
    found = pattern.FindBackward(text, selectionStart);
    if (!found) {
      found = pattern.FindBackward(text, text.size());
      wrapped = found.has_value();
    }
  }
  if (!found) {
    lblFindState->setText(tr("Not found"));
    emit Searched(false);
    return;
  }
  // Selecting scrolls the found text into view; the focus stays where the
  // user is typing.
  list_.SendScintilla(QsciScintilla::SCI_SETSEL, static_cast<unsigned long>(found->start),
                      static_cast<long>(found->end));
  // Said when the search went past one end of the list and went on from
  // the other.
  if (wrapped) {
    lblFindState->setText(direction == Direction::Forward ? tr("From the top")
                                                          : tr("From the bottom"));
  } else {
    lblFindState->clear();
  }
  emit Searched(true);
}

}  // namespace vorandelix::windows

#include "moc_FindBar.cpp"
