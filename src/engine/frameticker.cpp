#include "frameticker.h"

#include <QGuiApplication>
#include <QOpenGLWidget>
#include <QScreen>

#include <cmath>

namespace engine {

namespace {

int RefreshInterval()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double rate = screen != nullptr ? screen->refreshRate() : 0.0;
    if (!(rate >= 1.0))
        return 16;
    return qMax(1, int(std::floor(1000.0 / rate)));
}

} // namespace

FrameTicker::FrameTicker(QObject *parent)
    : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(RefreshInterval());
    connect(&m_timer, &QTimer::timeout, this, &FrameTicker::timeout);
}

void FrameTicker::setPacer(QOpenGLWidget *widget)
{
    disconnect(m_swapConnection);
    m_pacer = widget;
    if (widget != nullptr)
        m_swapConnection
            = connect(widget, &QOpenGLWidget::frameSwapped, this, &FrameTicker::frameSwapped);
}

void FrameTicker::setInterval(int milliseconds)
{
    m_timer.setInterval(qMax(1, milliseconds));
}

void FrameTicker::start()
{
    if (m_active)
        return;
    m_active = true;
    m_swappedSinceTimeout = false;
    m_timer.start();
    if (m_pacer != nullptr && m_pacer->isVisible())
        m_pacer->update();
}

void FrameTicker::stop()
{
    m_active = false;
    m_timer.stop();
}

void FrameTicker::frameSwapped()
{
    if (!m_active)
        return;
    m_swappedSinceTimeout = true;
    Q_EMIT tick();
    if (m_active && m_pacer != nullptr)
        m_pacer->update();
}

void FrameTicker::timeout()
{
    if (m_swappedSinceTimeout && m_pacer != nullptr && m_pacer->isVisible()) {
        m_swappedSinceTimeout = false;
        return;
    }
    m_swappedSinceTimeout = false;
    Q_EMIT tick();
}

} // namespace engine
