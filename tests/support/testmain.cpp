// The shared main of every test program: a QApplication (offscreen unless the caller chose a
// platform) so that widgets, pictures and event loops work, then GoogleTest.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a session bus, a Qt program on an X display has the D-Bus library start one: it
    // forks from its connection thread, and under the address sanitizer the forked child can hang
    // on a lock another thread held (and the program with it). The tests and the programs they
    // start ask for a bus that is not there instead.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/quillon-tests-session-bus");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
