#pragma once

#include "TJogContourCihaz.h"

#include <QObject>
#include <QString>

#include <memory>

struct udev;
struct udev_device;
struct udev_monitor;
class QSocketNotifier;

namespace remote {

// Finds the input event nodes of Contour jog devices through libudev and follows them on
// hot-plug (a udev monitor read on the owning thread, the main thread). A monitor that cannot
// be opened is logged; the devices present at start are still found.
class JogWatcher : public QObject
{
    Q_OBJECT

public:
    explicit JogWatcher(QObject *parent = nullptr);
    ~JogWatcher() override;

    // Reports every jog node present now through deviceAdded.
    void scan();

Q_SIGNALS:
    void deviceAdded(const QString &node, TJogContourCihaz kind);
    void deviceRemoved(const QString &node);

private:
    struct UdevFree
    {
        void operator()(udev *u) const;
        void operator()(udev_monitor *m) const;
    };

    void readMonitor();
    void report(udev_device *device);

    std::unique_ptr<udev, UdevFree> m_udev;
    std::unique_ptr<udev_monitor, UdevFree> m_monitor;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace remote
