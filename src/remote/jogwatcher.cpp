/*
 * Watches udev for event nodes of the input subsystem and reports those whose USB parent has the
 * ids of a known jog device. The constructor sets up the monitor and scan walks the devices
 * already there; additions from both go through report, so the same tests apply. Signals are
 * emitted directly during scan, so slots must be connected before it is called. A device can be
 * announced more than once, by scan and by a later add or change notice.
 */
#include "jogwatcher.h"

#include <common/TProYardimci_Gunluk.h>

#include <QSocketNotifier>

#include <libudev.h>

#include <cstring>

namespace remote {

namespace {

struct DeviceUnref
{
    void operator()(udev_device *d) const { udev_device_unref(d); }
};
using DevicePtr = std::unique_ptr<udev_device, DeviceUnref>;

struct EnumerateUnref
{
    void operator()(udev_enumerate *e) const { udev_enumerate_unref(e); }
};

quint16 hexAttribute(udev_device *device, const char *name)
{
    // A missing or unreadable id gives 0. The text is hexadecimal without a prefix: "00ff" with
    // its line end becomes 255.
    const char *text = udev_device_get_sysattr_value(device, name);
    return text ? QByteArray(text).trimmed().toUShort(nullptr, 16) : 0;
}

// The kind of an input device by the ids of the USB device it belongs to.
std::optional<TJogContourCihaz> kindOf(udev_device *device)
{
    // The parent belongs to device and must not be released separately, hence the plain pointer.
    udev_device *usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (!usb)
        return std::nullopt;
    return contourKind(hexAttribute(usb, "idVendor"), hexAttribute(usb, "idProduct"));
}

bool isEventNode(udev_device *device)
{
    // An input5 entry has no device node and mouse0 fails the name test; event5 passes both.
    const char *sysname = udev_device_get_sysname(device);
    return udev_device_get_devnode(device) && sysname && std::strncmp(sysname, "event", 5) == 0;
}

} // namespace

void JogWatcher::UdevFree::operator()(udev *u) const
{
    udev_unref(u);
}

void JogWatcher::UdevFree::operator()(udev_monitor *m) const
{
    udev_monitor_unref(m);
}

JogWatcher::JogWatcher(QObject *parent)
    : QObject(parent)
    , m_udev(udev_new())
{
    if (!m_udev) {
        TProYardimci::GunlukYaz(QStringLiteral("Jog devices: udev is not available"));
        return;
    }
    // The "udev" source sends a notice after the udev daemon has handled the device, so its rules
    // for the node have run.
    m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), "udev"));
    if (!m_monitor
        || udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), "input", nullptr) < 0
        || udev_monitor_enable_receiving(m_monitor.get()) < 0) {
        TProYardimci::GunlukYaz(QStringLiteral("Jog devices: no hot-plug notices from udev"));
        m_monitor.reset();
        return;
    }
    m_notifier
        = new QSocketNotifier(udev_monitor_get_fd(m_monitor.get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &JogWatcher::readMonitor);
}

JogWatcher::~JogWatcher() = default;

void JogWatcher::scan()
{
    if (!m_udev)
        return;
    std::unique_ptr<udev_enumerate, EnumerateUnref> enumerate(udev_enumerate_new(m_udev.get()));
    if (!enumerate)
        return;
    udev_enumerate_add_match_subsystem(enumerate.get(), "input");
    udev_enumerate_add_match_sysname(enumerate.get(), "event*");
    udev_enumerate_scan_devices(enumerate.get());
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        // Null when the device has gone since the enumeration; it is then skipped.
        DevicePtr device(
            udev_device_new_from_syspath(m_udev.get(), udev_list_entry_get_name(entry)));
        if (device)
            report(device.get());
    }
}

void JogWatcher::report(udev_device *device)
{
    if (!isEventNode(device))
        return;
    if (const auto kind = kindOf(device))
        Q_EMIT deviceAdded(QString::fromLocal8Bit(udev_device_get_devnode(device)), *kind);
}

void JogWatcher::readMonitor()
{
    // One notice per call: the notifier fires again while more are queued.
    DevicePtr device(udev_monitor_receive_device(m_monitor.get()));
    if (!device || !isEventNode(device.get()))
        return;
    const char *action = udev_device_get_action(device.get());
    // The kind is not tested here, so removals of unrelated event nodes are emitted too; a slot
    // has to compare the node with the ones it knows.
    if (action && std::strcmp(action, "remove") == 0)
        Q_EMIT deviceRemoved(QString::fromLocal8Bit(udev_device_get_devnode(device.get())));
    else if (action && (std::strcmp(action, "add") == 0 || std::strcmp(action, "change") == 0))
        report(device.get()); // a change may bring the access a node lacked before
}

} // namespace remote
