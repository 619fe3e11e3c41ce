/*
 * Keeps at most one map writer, made only when VORANDELIX_WIDGET_MAP names a file and none runs
 * yet. It watches every object in the application: a widget shown, hidden, moved or resized
 * restarts a zero-interval single-shot timer, and a second timer fires every 100 ms. Either timer
 * calls Write, which rebuilds the whole text from the visible named windows and widgets and
 * replaces the file. CountBuild adds to the build count and writes at once; it does nothing once
 * the static pointer is cleared.
 */
#include "WidgetMap.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QWidget>

namespace vorandelix::windows {

WidgetMap* WidgetMap::instance_ = nullptr;

void WidgetMap::StartIfAsked(QObject* parent) {
  const QString file = qEnvironmentVariable("VORANDELIX_WIDGET_MAP");
  // An unset or empty variable starts nothing, and a second call while one map runs is ignored.
  if (file.isEmpty() || instance_ != nullptr) return;
  instance_ = new WidgetMap(file, parent);
}

void WidgetMap::CountBuild() {
  if (instance_ == nullptr) return;
  ++instance_->builds_;
  instance_->Write();
}

WidgetMap::WidgetMap(const QString& file, QObject* parent) : QObject(parent), file_(file) {
  soon_.setSingleShot(true);
  // With interval 0, all the events handled in one pass of the event loop restart the same timer,
  // so they end in one write.
  soon_.setInterval(0);
  connect(&soon_, &QTimer::timeout, this, &WidgetMap::Write);
  // Texts change without an event to tell.
  often_.setInterval(100);
  connect(&often_, &QTimer::timeout, this, &WidgetMap::Write);
  often_.start();
  qApp->installEventFilter(this);
}

bool WidgetMap::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
      if (watched->isWidgetType()) soon_.start();
      break;
    case QEvent::Destroy:
      // Once the parent reports its destruction, CountBuild finds no map and touches nothing.
      if (watched == parent()) instance_ = nullptr;
      break;
    default:
      break;
  }
  // The event is only watched, never consumed.
  return QObject::eventFilter(watched, event);
}

void WidgetMap::Write() {
  // Backslashes are doubled before line ends become "\n", so a text holding a backslash followed
  // by n still reads back apart from a line end.
  const auto escaped = [](QString text) {
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
  };
  QString map;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // A hidden or unnamed window is left out together with all its widgets.
    if (!window->isVisible() || window->objectName().isEmpty()) continue;
    map += QStringLiteral("window %1 %2\n").arg(window->objectName(), window->windowTitle());
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      // Dialogs are children of the window too, but windows of their own.
      if (widget->objectName().isEmpty() || !widget->isVisible() || widget->window() != window) {
        continue;
      }
      const QPoint at = widget->mapTo(window, QPoint(0, 0));
      map += QStringLiteral("widget %1 %2 %3 %4 %5\n")
                 .arg(widget->objectName())
                 .arg(at.x())
                 .arg(at.y())
                 .arg(widget->width())
                 .arg(widget->height());
      QString text;
      if (auto* label = qobject_cast<QLabel*>(widget)) {
        text = label->text();
      } else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget)) {
        text = plain->toPlainText();
      } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        text = field->text();
      } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
        text = box->currentText();  // what is typed, in a box one can type in
      } else {
        // Widgets of other kinds get their position line but no text line.
        continue;
      }
      map += QStringLiteral("text %1 %2\n").arg(widget->objectName(), escaped(text));
    }
  }
  map += QStringLiteral("builds %1\n").arg(builds_);
  if (const QWidget* focus = QApplication::focusWidget()) {
    map += QStringLiteral("focus %1\n").arg(focus->objectName());
  }
  // The count goes up before the file is opened, so a write that cannot open it still uses a
  // number.
  map += QStringLiteral("looks %1\n").arg(++looks_);
  QSaveFile out(file_);
  if (!out.open(QIODevice::WriteOnly)) return;
  out.write(map.toUtf8());
  out.commit();
}

}  // namespace vorandelix::windows

#include "moc_WidgetMap.cpp"
