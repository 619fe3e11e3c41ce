#pragma once

#include <QDir>
#include <QString>

#include <string>

namespace vorandelix::windows {

// Texts pass between the windows and the engine as UTF-8.
inline QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Paths reach the host and the engine in the platform's own form (with
// backslashes on Windows); Qt's widgets hold them with '/'.
inline std::string NativePath(const QString& path) {
  return ToUtf8(QDir::toNativeSeparators(path));
}

inline QString QtPath(const std::string& path) {
  return QDir::fromNativeSeparators(FromUtf8(path));
}

// `name` in `folder`, both in Qt's form.
inline QString JoinPath(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace vorandelix::windows
