#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class QsciScintilla;

namespace vorandelix::windows {

// Finding text in the list: a bar placed under the list (it covers none of
// it), hidden until asked for. The search ignores case, starts at the
// caret, selects what it finds and goes on from the other end of the list
// when it reaches one.
//
// Keys: in the field, Enter finds the next, Shift+Enter the previous and
// Escape closes the bar, giving the list the focus back. actFind (Ctrl+F),
// actFindNext (F3) and actFindPrevious (Shift+F3) act from anywhere in the
// window once added to it or to one of its menus.
class FindBar final : public QWidget {
  Q_OBJECT

 public:
  explicit FindBar(QsciScintilla& list, QWidget* parent = nullptr);

  // The field, for the main window's keyboard order (and the window
  // benchmark, which types into it).
  QLineEdit* txtFind;

  QAction* actFind;
  QAction* actFindNext;
  QAction* actFindPrevious;

 public slots:
  // Shows the bar with the focus in its field, its text selected.
  void Open();
  // Find the next or previous place; with nothing to find, they open the bar.
  void FindNext();
  void FindPrevious();
  // Hides the bar and gives the list the focus.
  void Close();

 signals:
  // A search ended: the text was found (and is selected) or not.
  void Searched(bool found);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Direction { Forward, Backward };
  void Find(Direction direction, bool fromSelectionStart);

  QsciScintilla& list_;
  QLabel* lblFindState;
  QToolButton* cmdFindNext;
  QToolButton* cmdFindPrevious;
  QToolButton* cmdFindClose;
};

}  // namespace vorandelix::windows
