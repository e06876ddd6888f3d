#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

namespace engine {

// What the spot box reads of time: a millisecond tick count that wraps at 2^32 (the countdown
// takes differences of it) and the local date and time for the clock and date texts. Tests hand
// in their own.
class SpotClock
{
public:
    virtual ~SpotClock() = default;
    virtual quint32 tickCount() const = 0;
    virtual QDateTime now() const = 0;
};

// The system's monotonic milliseconds and local time.
class SystemSpotClock final : public SpotClock
{
public:
    quint32 tickCount() const override;
    QDateTime now() const override;
};

// The spot box of the prompter picture: a text, the clock, the date or a countdown in a box in
// the frame's lower right corner, driven by the studio's SPOT commands (through the command
// handlers, which hold the rules of each sub-command) and a one-second timer. The active command
// selects what a tick writes: "SAAT" the time "hh:nn:ss", "TARIH" the date as "d mmmm yyyy dddd"
// in the user's locale, "SAYAC" the time left as "mm:ss" or "hh:mm:ss"; any other value leaves
// the text as it is. A countdown below zero hides the box. Main thread.
class SpotBox : public QObject
{
    Q_OBJECT

public:
    static constexpr int kTimerInterval = 1000;

    explicit SpotBox(SpotClock &clock, QObject *parent = nullptr);

    // The parts the SPOT commands set; none of them emits changed() (the command does, last).
    void setActiveCommand(const QString &command) { m_command = command; }
    // The countdown starts now from Seconds.
    void startCountdown(qint32 seconds);
    void setText(const QString &text) { m_text = text; }
    void setVisible(bool visible) { m_visible = visible; }
    void setTimerRunning(bool running);

    // Shows the box when hidden, hides it when shown.
    void toggle();
    // One timer step: the text for the active command, then changed().
    void tick();

    bool isVisible() const { return m_visible; }
    QString text() const { return m_text; }
    QString activeCommand() const { return m_command; }
    int countdownSeconds() const { return m_counter; }
    bool isTimerRunning() const { return m_timer.isActive(); }

    // The countdown text of Remaining seconds: "mm:ss", with hours "hh:mm:ss".
    static QString countdownText(int remaining);

Q_SIGNALS:
    // After every change of the box (the output picture follows it).
    void changed();

private:
    SpotClock &m_clock;
    QTimer m_timer;
    bool m_visible = false;
    QString m_text;
    QString m_command; // SpotAktifKomut
    qint32 m_counter = 0; // SpotAktifSayac
    quint32 m_start = 0; // SpotAktifBaslangic
};

} // namespace engine
