#pragma once

// The window tests' classes are compiled together, reading Qt's headers once
// for all of them, and each class still runs in a program of its own (see
// CMakeLists.txt). A class's source ends with VORANDELIX_WINDOW_TESTS(Class)
// where a test of its own would have QTEST_MAIN(Class): that defines the
// class's runner, RunClass(), which its program's main() calls. The macro
// is used where <QTest> is included already; this header needs no Qt, so
// that the programs' main() units compile in no time.

namespace vorandelix::testing {

// Makes the application the tests run in, as QTEST_MAIN does, and runs
// `tests` in it.
int RunWindowTests(int argc, char* argv[], int (*tests)(int argc, char* argv[]));

}  // namespace vorandelix::testing

#define VORANDELIX_WINDOW_TESTS(TestClass)     \
  int Run##TestClass(int argc, char* argv[]) { \
    TestClass tests;                           \
    return QTest::qExec(&tests, argc, argv);   \
  }
