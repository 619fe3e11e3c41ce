/*
 * Keeps the program running when an event handler throws std::bad_alloc: notify catches it, tells
 * the user through a replaceable teller, and reports the event as unhandled. The default teller is
 * a warning box over the active window, titled with the application's name.
 */
#include "Application.h"

#include <QMessageBox>

#include <cstdio>
#include <new>
#include <utility>

namespace vorandelix::windows {

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv), tell_([](const QString& words) {
        QMessageBox::warning(QApplication::activeWindow(), QCoreApplication::applicationName(),
                             words);
      }) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::bad_alloc&) {
    OutOfMemory();
    // Returning false tells Qt the event went unhandled; the work that threw has already unwound.
    return false;
  }
}

QString Application::OutOfMemoryWords() {
  return QCoreApplication::translate("Application",
                                     "There was not enough memory to finish the command. The "
                                     "list is as it was: close other programs, or save the "
                                     "list, and try again.");
}

void Application::SetOutOfMemoryTeller(Teller tell) { tell_ = std::move(tell); }

void Application::OutOfMemory() {
  // The message box handles events itself, which may run out of memory
  // again: one message at a time.
  if (telling_) return;
  telling_ = true;
  try {
    tell_(OutOfMemoryWords());
  } catch (const std::bad_alloc&) {
    std::fputs("Vorandelix: not enough memory to finish the command\n", stderr);
  }
  // The flag is cleared after both the normal and the failed telling, so the next shortage is told
  // again.
  telling_ = false;
}

}  // namespace vorandelix::windows
