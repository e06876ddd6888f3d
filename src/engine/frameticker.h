#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QOpenGLWidget;

namespace engine {

// Paces a run: one tick() per displayed frame while started, none while stopped (nothing spins
// while the text stands or moves). With a pacer widget shown, ticks follow its swapped frames
// (vsync) and each tick asks it for the next frame; a precise timer at the display's refresh
// interval ticks whenever no frame was swapped since its last timeout (no pacer, a hidden pacer,
// or offscreen and virtual displays that do not pace). Main thread.
class FrameTicker : public QObject
{
    Q_OBJECT

public:
    explicit FrameTicker(QObject *parent = nullptr);

    // nullptr: the timer alone paces.
    void setPacer(QOpenGLWidget *widget);
    // The timer's interval; by default the primary screen's refresh interval.
    void setInterval(int milliseconds);
    int interval() const { return m_timer.interval(); }

    void start();
    void stop();
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void tick();

private:
    void frameSwapped();
    void timeout();

    QTimer m_timer;
    QPointer<QOpenGLWidget> m_pacer;
    QMetaObject::Connection m_swapConnection;
    bool m_active = false;
    bool m_swappedSinceTimeout = false;
};

} // namespace engine
