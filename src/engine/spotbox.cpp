/*
 * Writes the spot box's text from a one-second timer: each tick picks its source by the active
 * command and then emits changed(), even when the text stayed the same. A countdown stores its
 * start tick and length, not a running count, so late ticks do not add up to an error.
 */
#include "spotbox.h"

#include <QElapsedTimer>
#include <QLocale>

namespace engine {

namespace {

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

quint32 SystemSpotClock::tickCount() const
{
    // Starts at the first call and is shared by all instances, so only differences between counts
    // carry meaning.
    static QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return quint32(started.elapsed());
}

QDateTime SystemSpotClock::now() const
{
    return QDateTime::currentDateTime();
}

SpotBox::SpotBox(SpotClock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
    m_timer.setInterval(kTimerInterval);
    // A coarse timer may fire up to 5 % early: the countdown's tick would then come before its
    // second is over and show each value a second too long.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &SpotBox::tick);
}

QString SpotBox::countdownText(int remaining)
{
    // 3725 gives 1, 2 and 5, shown as 01:02:05; 3599 has no hours and shows 59:59.
    const int h = remaining / 3600;
    const int m = (remaining / 60) % 60;
    const int s = remaining % 60;
    if (h > 0)
        return TwoDigits(h) + u':' + TwoDigits(m) + u':' + TwoDigits(s);
    return TwoDigits(m) + u':' + TwoDigits(s);
}

void SpotBox::startCountdown(qint32 seconds)
{
    m_start = m_clock.tickCount();
    m_counter = seconds;
}

void SpotBox::setTimerRunning(bool running)
{
    if (running)
        m_timer.start();
    else
        m_timer.stop();
}

void SpotBox::toggle()
{
    m_visible = !m_visible;
    Q_EMIT changed();
}

void SpotBox::tick()
{
    if (m_command == QLatin1String("SAAT")) {
        m_text = m_clock.now().time().toString(QStringLiteral("HH:mm:ss"));
    } else if (m_command == QLatin1String("TARIH")) {
        const QString date
            = QLocale().toString(m_clock.now().date(), QStringLiteral("d MMMM yyyy dddd"));
        if (date != m_text)
            m_text = date;
    } else if (m_command == QLatin1String("SAYAC")) {
        // Unsigned subtraction survives the wrap: a start of 4294967000 and a count of 704 give
        // 1000 ms, one second.
        const quint32 elapsed = (m_clock.tickCount() - m_start) / 1000;
        const qint64 remaining = qint64(m_counter) - qint64(elapsed);
        // Zero still shows 00:00. A countdown of 10 hides the box once 11 seconds have passed, and
        // the text keeps its last value.
        if (remaining < 0)
            m_visible = false;
        else
            m_text = countdownText(int(remaining));
    }
    Q_EMIT changed();
}

} // namespace engine
