/*
 * Makes the QApplication the window tests need, set to 96 DPI, then runs the given tests.
 */
#include "WindowTestRunner.h"

#include <QApplication>

namespace vorandelix::testing {

int RunWindowTests(int argc, char* argv[], int (*tests)(int argc, char* argv[])) {
  QApplication app(argc, argv);
  app.setAttribute(Qt::AA_Use96Dpi, true);
  return tests(argc, argv);
}

}  // namespace vorandelix::testing
