#pragma once

// For the peer programs that show a window on an X server and then report or photograph it:
// waits until the window has settled, counted in rounds of the event loop, not in time, so that
// a busy machine only makes the wait longer.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QRect>
#include <QTest>
#include <QWidget>

namespace testsupport {

// Runs the event loop until the places and sizes of Window and of every widget in it stay the
// same through three rounds in a row, each of which handled every posted event (layouts,
// resizes, deferred calls, repaints). False when they still change after TimeoutMs.
inline bool settle(const QWidget *window, int timeoutMs = 30000)
{
    const auto places = [window] {
        QList<QRect> all {window->geometry()};
        for (const QWidget *widget : window->findChildren<QWidget *>())
            all << (widget->isVisible() ? QRect(widget->mapTo(window, QPoint(0, 0)), widget->size())
                                        : QRect());
        return all;
    };
    const QDeadlineTimer deadline(timeoutMs);
    QList<QRect> last = places();
    for (int still = 0; still < 3;) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
        QCoreApplication::sendPostedEvents();
        const QList<QRect> now = places();
        still = now == last ? still + 1 : 0;
        last = now;
    }
    return true;
}

} // namespace testsupport
