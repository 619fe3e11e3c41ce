#pragma once

#include <QList>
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
// Escape closes the bar, giving the list the focus back. Find (Ctrl+F),
// Find Next (F3) and Find Previous (Shift+F3), the bar's Actions(), act
// from anywhere in the window once added to it or to one of its menus.
class FindBar final : public QWidget {
  Q_OBJECT

 public:
  explicit FindBar(QsciScintilla& list, QWidget* parent = nullptr);

  // The field, for the main window's keyboard order.
  QWidget* Field() const;
  // Find, Find Next and Find Previous, in that order, for a menu.
  QList<QAction*> Actions() const;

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
  QLineEdit* txtFind = nullptr;
  QAction* actFind = nullptr;
  QAction* actFindNext = nullptr;
  QAction* actFindPrevious = nullptr;
  QLabel* lblFindState = nullptr;
  QToolButton* cmdFindNext = nullptr;
  QToolButton* cmdFindPrevious = nullptr;
  QToolButton* cmdFindClose = nullptr;
};

}  // namespace vorandelix::windows
