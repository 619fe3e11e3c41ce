#include "Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

namespace vorandelix::windows {

Language::Language(const QLocale& locale) {
  // Qt's own translations are where Qt is installed; the program's are built
  // into it. Each one is used only when found.
  const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  const auto use = [&locale](QTranslator& translator, const QString& name,
                             const QString& folder) {
    if (translator.load(locale, name, QStringLiteral("_"), folder))
      QCoreApplication::installTranslator(&translator);
  };
  // English's plural forms first, so that every language without a
  // translation of its own shows the English.
  if (english_.load(QStringLiteral("vorandelix_en"), QStringLiteral(":/i18n")))
    QCoreApplication::installTranslator(&english_);
  use(qt_, QStringLiteral("qtbase"), qtFolder);
  use(editor_, QStringLiteral("qscintilla"), qtFolder);
  use(program_, QStringLiteral("vorandelix"), QStringLiteral(":/i18n"));
}

}  // namespace vorandelix::windows
