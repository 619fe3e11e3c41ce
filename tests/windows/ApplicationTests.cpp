// Running out of memory in a command: the application object catches
// std::bad_alloc from any event handler, tells the user once, and the
// program goes on.

#include <QTest>

#include <new>

#include "windows/Application.h"

using vorandelix::windows::Application;

namespace {

// Runs out of memory handling every event of type kThrow; counts the
// others.
class Thrower final : public QObject {
 public:
  static constexpr QEvent::Type kThrow = QEvent::User;
  int handled = 0;

  bool event(QEvent* event) override {
    if (event->type() == kThrow) throw std::bad_alloc();
    if (event->type() == QEvent::User + 1) {
      ++handled;
      return true;
    }
    return QObject::event(event);
  }
};

Application& App() { return *static_cast<Application*>(QCoreApplication::instance()); }

}  // namespace

class ApplicationTests : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { App().SetOutOfMemoryTeller([](const QString&) {}); }

  void outOfMemoryEndsTheCommandNotTheProgram_data();
  void outOfMemoryEndsTheCommandNotTheProgram();
  void runningOutAgainWhileTellingIsNotToldAgain();
  void runningOutWhileTellingLeavesTheNextOneToldStill();
};

void ApplicationTests::outOfMemoryEndsTheCommandNotTheProgram_data() {
  QTest::addColumn<bool>("posted");
  QTest::newRow("sent") << false;
  QTest::newRow("posted, from the event loop") << true;
}

// Sent straight to the handler or delivered by the event loop, the
// exception stops at the application: the user is told once, in the
// program's words, and the next event reaches the same handler.
void ApplicationTests::outOfMemoryEndsTheCommandNotTheProgram() {
  QFETCH(bool, posted);
  QStringList told;
  App().SetOutOfMemoryTeller([&told](const QString& words) { told << words; });
  Thrower thrower;

  if (posted) {
    QCoreApplication::postEvent(&thrower, new QEvent(Thrower::kThrow));
    QTRY_COMPARE(told.size(), 1);
  } else {
    QEvent event(Thrower::kThrow);
    QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
    QCOMPARE(told.size(), 1);
  }
  QCOMPARE(told.constFirst(), Application::OutOfMemoryWords());
  QVERIFY(told.constFirst().startsWith(
      QStringLiteral("There was not enough memory to finish the command.")));

  QEvent next(static_cast<QEvent::Type>(QEvent::User + 1));
  QVERIFY(QCoreApplication::sendEvent(&thrower, &next));
  QCOMPARE(thrower.handled, 1);
  QCOMPARE(told.size(), 1);
}

// Telling handles events (a message box does), and one of them may run
// out of memory too: that one is caught as well, and not told over the
// message still up. Once it is answered, the next one is told again.
void ApplicationTests::runningOutAgainWhileTellingIsNotToldAgain() {
  Thrower thrower;
  int told = 0;
  bool innerDelivered = true;
  App().SetOutOfMemoryTeller([&](const QString&) {
    ++told;
    if (told > 1) return;
    QEvent again(Thrower::kThrow);
    innerDelivered = QCoreApplication::sendEvent(&thrower, &again);
  });

  QEvent event(Thrower::kThrow);
  QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
  QCOMPARE(told, 1);
  QVERIFY(!innerDelivered);

  QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
  QCOMPARE(told, 2);
}

// With no memory even for the message, the words go to the standard error
// and the program still goes on; the next shortage is told as usual.
void ApplicationTests::runningOutWhileTellingLeavesTheNextOneToldStill() {
  Thrower thrower;
  int tries = 0;
  App().SetOutOfMemoryTeller([&tries](const QString&) {
    if (++tries == 1) throw std::bad_alloc();
  });

  QEvent event(Thrower::kThrow);
  QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
  QCOMPARE(tries, 1);
  QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
  QCOMPARE(tries, 2);
}

// The program's own application object, as main() makes it.
int main(int argc, char* argv[]) {
  Application app(argc, argv);
  ApplicationTests tests;
  return QTest::qExec(&tests, argc, argv);
}

#include "ApplicationTests.moc"
