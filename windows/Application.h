#pragma once

#include <QApplication>
#include <QString>

#include <functional>

namespace vorandelix::windows {

// The program's application object. Running out of memory in a command (a
// huge paste or append, say) ends that command, not the program: the user
// is told, and the windows, with the list on screen, stay as they were.
class Application final : public QApplication {
 public:
  Application(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // What the user is told when memory ran out.
  static QString OutOfMemoryWords();
  // How the user is told `words`: by default a warning box over the active
  // window. Telling may run out of memory too; then the words go to the
  // standard error instead.
  using Teller = std::function<void(const QString& words)>;
  void SetOutOfMemoryTeller(Teller tell);

 private:
  void OutOfMemory();

  Teller tell_;
  bool telling_ = false;
};

}  // namespace vorandelix::windows
