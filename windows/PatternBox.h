#pragma once

#include <QComboBox>
#include <QValidator>

namespace vorandelix::windows {

// Checks a typed file pattern as the list engine reads it: acceptable when
// it is one, still being typed otherwise (an empty field, a path).
class PatternValidator final : public QValidator {
  Q_OBJECT

 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

// The file pattern list (`cmbFileType`): the patterns a build can use, in a
// fixed order, and a field to type another one into ("*.jpg;*.png"). A
// typed pattern becomes an entry once it is committed: by Enter, by leaving
// the field, or by a build that is about to use it.
class PatternBox final : public QComboBox {
  Q_OBJECT

 public:
  explicit PatternBox(QWidget* parent = nullptr);

  // The text of the selected entry: the pattern a build uses.
  QString Pattern() const;

  // Makes the typed pattern the selected entry. Returns false, after
  // telling the user why, when it cannot be a pattern; the selection then
  // stays as it was.
  bool Commit();

  // Selects the entry that lists by `pattern` (a preset by its pattern),
  // adding it when there is none. False, changing nothing, when `pattern`
  // is no pattern.
  bool Choose(const QString& pattern);

 protected:
  // Enter commits the typed pattern, or says why it cannot be one. Keys
  // reach the box itself, which hands them to its field directly; the
  // field's own filter sees keys sent to the field alone.
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool committing_ = false;
};

}  // namespace vorandelix::windows
