#pragma once

#include "TJogContourCihaz.h"
#include "jogdecoder.h"

#include <QObject>
#include <QString>

#include <memory>

struct libevdev;
class QSocketNotifier;

namespace remote {

// One open jog device node (/dev/input/eventN), read through libevdev on the thread that
// owns the object (the main thread) and grabbed, so that the kernel's wheel events of the
// shuttle do not also reach the desktop. Emits the client event codes of each report.
class JogDevice : public QObject
{
    Q_OBJECT

public:
    ~JogDevice() override;

    // Opens, grabs and starts reading the node; the error text when it cannot be opened.
    static std::unique_ptr<JogDevice> open(const QString &node, TJogContourCihaz kind,
                                           QString *error);

    QString node() const { return m_node; }

Q_SIGNALS:
    void clientEvent(qint32 code, TJogContourCihaz kind);
    // The node went away or failed; the device reads nothing more.
    void lost();

private:
    struct EvdevFree
    {
        void operator()(libevdev *dev) const;
    };

    JogDevice(const QString &node, TJogContourCihaz kind, int fd, libevdev *dev);
    void readEvents();
    void stop();

    QString m_node;
    TJogContourCihaz m_kind;
    int m_fd;
    std::unique_ptr<libevdev, EvdevFree> m_dev;
    QSocketNotifier *m_notifier;
    JogDecoder m_decoder;
};

} // namespace remote
