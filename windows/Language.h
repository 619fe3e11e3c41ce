#pragma once

#include <QTranslator>

class QLocale;

namespace vorandelix::windows {

// Shows the program in the language of `locale` for as long as it lives: the
// program's own texts, and Qt's for the standard dialogs and buttons (the
// save dialog, message boxes) and the list view's menu. A language without a
// translation leaves the texts in English. Needs the application object.
class Language {
 public:
  explicit Language(const QLocale& locale);
  Language(const Language&) = delete;
  Language& operator=(const Language&) = delete;

  // Whether the program's own texts are translated (English's plural forms
  // are no translation).
  bool Translated() const {
    return !program_.isEmpty() && program_.language() != english_.language();
  }

 private:
  QTranslator english_;
  QTranslator qt_;
  QTranslator editor_;
  QTranslator program_;
};

}  // namespace vorandelix::windows
