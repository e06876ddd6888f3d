#include "spotbox.h"

#include <tessaris/GenelYardimci.h>

#include <QElapsedTimer>
#include <QLocale>

namespace engine {

namespace {

// A decimal integer after trimming; 0 when the text is not one.
int Number(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

quint32 SystemSpotClock::tickCount() const
{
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
    connect(&m_timer, &QTimer::timeout, this, &SpotBox::tick);
}

int SpotBox::countdownTotal(const QString &rest)
{
    TMetinDizi parts;
    SplitText(rest, QStringLiteral(":"), parts);
    switch (parts.size()) {
    case 0:
        return 0;
    case 1:
        return Number(parts.at(0));
    case 2:
        return Number(parts.at(0)) * 60 + Number(parts.at(1).left(2));
    default:
        return Number(parts.at(0)) * 3600 + Number(parts.at(1).left(2)) * 60
            + Number(parts.at(2).left(2));
    }
}

QString SpotBox::countdownText(int remaining)
{
    const int h = remaining / 3600;
    const int m = (remaining / 60) % 60;
    const int s = remaining % 60;
    if (h > 0)
        return TwoDigits(h) + u':' + TwoDigits(m) + u':' + TwoDigits(s);
    return TwoDigits(m) + u':' + TwoDigits(s);
}

void SpotBox::command(const QString &sub, const QString &rest)
{
    if (sub == QLatin1String("SAYAC")) {
        const int total = countdownTotal(rest);
        // A countdown of no time keeps the command before it: otherwise a running clock would
        // take the stale countdown on its next tick and hide the box.
        if (total > 0) {
            m_command = sub;
            m_start = m_clock.tickCount();
            m_counter = total;
            tick();
            m_timer.start();
            m_visible = true;
        }
    } else {
        m_command = sub;
        if (sub == QLatin1String("AL")) {
            m_visible = false;
            m_timer.stop();
        } else if (sub == QLatin1String("YAZI")) {
            m_timer.stop();
            m_text = rest;
            m_visible = true;
        } else if (sub == QLatin1String("SAAT") || sub == QLatin1String("TARIH")) {
            tick();
            m_timer.start();
            m_visible = true;
        }
    }
    Q_EMIT changed();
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
        const quint32 elapsed = (m_clock.tickCount() - m_start) / 1000;
        const qint64 remaining = qint64(m_counter) - qint64(elapsed);
        if (remaining < 0)
            m_visible = false;
        else
            m_text = countdownText(int(remaining));
    }
    Q_EMIT changed();
}

} // namespace engine
