/*
 * Reads a jog device node event by event, lets the decoder turn the events into client codes and
 * emits those. open makes the descriptor and the libevdev handle and passes both to the object,
 * which a socket notifier then wakes when input waits. stop gives both back and marks the object
 * closed through m_fd = -1; it runs on a read failure, before lost, and again from the destructor.
 */
#include "jogdevice.h"

#include <common/TProYardimci_Gunluk.h>

#include <QFile>
#include <QSocketNotifier>

#include <libevdev/libevdev.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace remote {

void JogDevice::EvdevFree::operator()(libevdev *dev) const
{
    libevdev_free(dev);
}

std::unique_ptr<JogDevice> JogDevice::open(const QString &node, TJogContourCihaz kind,
                                           QString *error)
{
    // Non-blocking is essential: readEvents reads until EAGAIN, and on a blocking descriptor that
    // last read would hang the thread.
    const int fd = ::open(QFile::encodeName(node).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    libevdev *dev = nullptr;
    if (const int rc = libevdev_new_from_fd(fd, &dev); rc < 0) {
        *error = QString::fromLocal8Bit(std::strerror(-rc));
        ::close(fd);
        return {};
    }
    return std::unique_ptr<JogDevice>(new JogDevice(node, kind, fd, dev));
}

JogDevice::JogDevice(const QString &node, TJogContourCihaz kind, int fd, libevdev *dev)
    : m_node(node)
    , m_kind(kind)
    , m_fd(fd)
    , m_dev(dev)
    , m_notifier(new QSocketNotifier(fd, QSocketNotifier::Read, this))
{
    // Without the grab the desktop would scroll along with the shuttle; the jog still works.
    if (const int rc = libevdev_grab(m_dev.get(), LIBEVDEV_GRAB); rc < 0)
        TProYardimci::GunlukYaz(QStringLiteral("Jog device %1 not grabbed: %2")
                                    .arg(m_node, QString::fromLocal8Bit(std::strerror(-rc))));
    connect(m_notifier, &QSocketNotifier::activated, this, &JogDevice::readEvents);
}

JogDevice::~JogDevice()
{
    stop();
}

void JogDevice::stop()
{
    // A second call ends here. Below, the notifier goes quiet before its descriptor closes, and
    // the grab is undone while handle and descriptor still exist; freeing the handle does not
    // close the descriptor.
    if (m_fd < 0)
        return;
    m_notifier->setEnabled(false);
    libevdev_grab(m_dev.get(), LIBEVDEV_UNGRAB);
    m_dev.reset();
    ::close(m_fd);
    m_fd = -1;
}

void JogDevice::readEvents()
{
    QList<qint32> codes;
    for (;;) {
        input_event ev {};
        int rc = libevdev_next_event(m_dev.get(), LIBEVDEV_READ_FLAG_NORMAL, &ev);
        if (rc == LIBEVDEV_READ_STATUS_SYNC) {
            // The kernel dropped events: skip the catch-up and start over with the next report.
            m_decoder.feed({ev.type, ev.code, ev.value}, codes);
            // These events describe the state after the gap. Reading them until the status changes
            // returns libevdev to normal reading; they do not reach the decoder.
            while (rc == LIBEVDEV_READ_STATUS_SYNC)
                rc = libevdev_next_event(m_dev.get(), LIBEVDEV_READ_FLAG_SYNC, &ev);
            continue;
        }
        if (rc == -EAGAIN)
            break;
        if (rc < 0) {
            TProYardimci::GunlukYaz(QStringLiteral("Jog device %1 closed: %2")
                                        .arg(m_node, QString::fromLocal8Bit(std::strerror(-rc))));
            stop();
            // Codes decoded before the failure are still delivered, and lost comes last.
            for (const qint32 code : std::as_const(codes))
                Q_EMIT clientEvent(code, m_kind);
            Q_EMIT lost();
            return;
        }
        m_decoder.feed({ev.type, ev.code, ev.value}, codes);
    }
    for (const qint32 code : std::as_const(codes))
        Q_EMIT clientEvent(code, m_kind);
}

} // namespace remote
