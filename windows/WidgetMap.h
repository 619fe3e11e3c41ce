#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

namespace vorandelix::windows {

// For tests that drive the program from outside, as a user does: with the
// environment variable VORANDELIX_WIDGET_MAP naming a file, the program
// keeps in it where its named widgets are and what its labels say, so the
// test can click on a widget where it really is and read what the screen
// shows. One line each:
//   window OBJECT-NAME TITLE
//   widget OBJECT-NAME X Y WIDTH HEIGHT   (in its window, while visible)
//   text OBJECT-NAME TEXT                 (line ends written as \n)
//   builds N                              (builds ended so far)
//   focus OBJECT-NAME                     (the widget with the keyboard, if any)
//   looks N                               (times the program has looked)
// The program looks every tenth of a second, and when a widget is shown,
// hidden, moved or resized; a test that waits for two more looks knows that
// what it set off has been laid out, without guessing how long that takes.
// The file is replaced whole, never written in place.
class WidgetMap final : public QObject {
  Q_OBJECT

 public:
  // Starts keeping the map when the variable is set; otherwise nothing.
  static void StartIfAsked(QObject* parent);
  // A build has ended.
  static void CountBuild();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  WidgetMap(const QString& file, QObject* parent);
  void Write();

  static WidgetMap* instance_;
  QString file_;
  QTimer soon_;
  QTimer often_;
  int builds_ = 0;
  std::int64_t looks_ = 0;
};

}  // namespace vorandelix::windows
