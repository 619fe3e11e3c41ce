#pragma once

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QPalette>

#include <string>
#include <string_view>
#include <vector>

namespace vorandelix::windows {

// The background of the caret's line in the list, in `palette`'s colours.
QColor CaretLineColor(const QPalette& palette);

// The list of files (`rtxList`): an editable plain-text area that holds the
// list as the bytes the engine made, UTF-8 with the platform's line ends, and
// hands them back unchanged for saving. Lists of hundreds of thousands of
// lines go in and out without passing through another encoding.
//
// Only the platform's line end ends a line: a name holding U+2028, U+2029,
// U+0085 or a noncharacter stays on its line and is saved as it was listed.
//
// The caret's line has a background of its own, kept while the list does
// not have the focus, so the line the preview shows stays marked.
//
// Tab and Shift+Tab move the focus, as in the rest of the window; the
// editing keys (Ctrl+A, Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z) act on the list while
// it has the focus.
class ListView final : public QsciScintilla {
  Q_OBJECT

 public:
  explicit ListView(QWidget* parent = nullptr);
  ~ListView() override;

  // The list, byte for byte as shown: the editor's own buffer, valid until
  // the list changes.
  std::string_view Text() const;
  bool IsEmpty() const;

  // Edits made by a build. All of a build's edits make one undo step, which
  // stays open until EndUndoStep() or until the user acts in the list (an
  // edit of the user's is never part of a build's step). Replacing the whole
  // list first forgets the older undo history, so that Undo keeps one copy
  // of the list replaced and no more; but a history that holds edits of the
  // user's not saved since is kept whole, so that no number of new lists
  // puts them out of Undo's reach. A build's edits (and Undo and Redo of
  // them) change a read-only list too: only the user's are held back.
  void ReplaceAll(std::string_view text);
  void Append(std::string_view text);
  // About `bytes` are about to be appended: room is made for them at once,
  // rather than the editor's buffer growing, copied, piece after piece.
  void ExpectAppend(std::size_t bytes);
  void EndUndoStep();
  // The number of the undo step the build edits go into: each build that
  // changes the list opens one, numbered from 1. 0 before the first.
  int BuildStep() const { return buildStep_; }

  // Whether the list differs from what was last saved (MarkSaved), through
  // any mix of edits, builds, undo and redo: undoing back to the saved list
  // makes it unchanged, and nothing else does.
  bool Changed() const;
  void MarkSaved();

  // The number of files in the list: its lines, less the empty one after
  // the last line end. Found from the editor's line count, so it costs the
  // same for a list of any length.
  qint64 FileCount() const;

  // Undo and Redo as the list's own keys do them, for the Edit menu.
  void Undo();
  void Redo();
  void undo() override;
  void redo() override;

 signals:
  // Undo took back the build step `step`, or redo brought it back.
  void BuildStepUndone(int step);
  void BuildStepRedone(int step);
  void ChangedChanged(bool changed);
  // The list's FileCount() changed, through any edit.
  void FileCountChanged(qint64 files);

 protected:
  bool event(QEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  // A build step's edit replaces the list from `start` on. The editor's
  // undo history holds only a mark for it; the text that Undo or Redo of
  // the step puts back is kept here, once: while the step is on screen, the
  // text it replaced (none for an Append), and while it is undone, the text
  // it made. Were the history to hold the build's text, a big list would
  // be in memory twice for as long as it is shown.
  struct BuildEdit {
    int step = 0;
    std::size_t start = 0;
    std::string other;
    bool onScreen = true;
  };
  // Opens the step's record, or widens the open one, for an edit that
  // replaces the list from `start` on.
  void BeginBuildEdit(std::size_t start);
  // Puts the text of every build step that Undo or Redo just passed.
  void ApplyUndoneSteps();
  // Replaces the list from `start` on with `text`, out of the history.
  void ReplaceFrom(std::size_t start, std::string_view text);
  // Forgets the steps the history can no longer redo.
  void ForgetUndone();
  void UseModificationEvents();
  void PaintFocusFrame();
  void CheckChanged();
  void CheckFileCount();
  void ShowCaretLine();

  // The document QsciScintilla created, kept alive (and given back at the
  // end) because QsciScintilla's own bookkeeping points at it.
  void* firstDocument_ = nullptr;
  bool stepOpen_ = false;
  int buildStep_ = 0;
  std::vector<BuildEdit> builds_;
  // Marks of build steps undo or redo passed, +step for redo, -step for
  // undo, in the order passed: the editor reports them while it is inside
  // the undo, where the text cannot be changed.
  std::vector<int> passed_;
  bool changedShown_ = false;
  qint64 fileCountShown_ = 0;
  // The undo history was forgotten while the list differed from the saved
  // one: the editor's save point then sits on a list that was never saved,
  // and no list Undo or Redo reaches is the saved one.
  bool savedListGone_ = false;
  // The user has edited the list since it was last saved, and the history
  // may hold those edits.
  bool editsInHistory_ = false;
};

}  // namespace vorandelix::windows
