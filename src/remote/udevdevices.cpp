/*
 * Finds USB receivers and controllers through libudev and reports when devices come or go.
 * scanDevices collects the tty and input nodes below USB devices with usbNodes, then receiverPorts
 * and usbControllers pick the known vendor and product ids from those plain lists. DeviceMonitor
 * is separate: after a successful start() it emits changed() from the event loop, without saying
 * what changed, so a listener that wants the new state has to scan again. The two share no udev
 * context.
 */
#include "udevdevices.h"

#include <QSocketNotifier>

#include <cstring>

namespace remote {

namespace {

// One device node below a USB device, with what the passes look at.
struct UsbNode
{
    QString devnode;
    QString syspath;
    QString vendor; // idVendor of the USB device, lower case
    QString product; // idProduct of the USB device, lower case
    // Two hex digits as sysfs gives them, so the first interface is "00" and not "0".
    QString interfaceNumber; // bInterfaceNumber of the USB interface, "" when none
    QString productName; // the USB device's own name
    bool mouse = false;
    bool keyboard = false;
};

// libudev returns null for an attribute or property a device does not have. That becomes an empty
// string here, so later comparisons simply fail to match.
QString text(const char *value)
{
    return value ? QString::fromUtf8(value) : QString();
}

// libudev reports errors as negative errno values while strerror wants positive ones: -13 is
// looked up as 13. The text comes in the locale's encoding, hence fromLocal8Bit.
QString errnoText(int result)
{
    return QString::fromLocal8Bit(std::strerror(result < 0 ? -result : result));
}

// Every device node of a subsystem that hangs below a USB device, in device order. With
// eventNodesOnly, only the evdev nodes of input devices (one per input device).
tessaris::Result<QList<UsbNode>> usbNodes(udev *context, const char *subsystem, bool eventNodesOnly)
{
    // The handles release their objects on every return path below, including the early failures.
    const UdevEnumerateHandle enumerate(udev_enumerate_new(context));
    if (!enumerate)
        return tessaris::failure(QStringLiteral("udev enumeration not available"));
    int result = udev_enumerate_add_match_subsystem(enumerate.get(), subsystem);
    if (result >= 0)
        result = udev_enumerate_scan_devices(enumerate.get());
    if (result < 0)
        return tessaris::failure(QStringLiteral("udev scan of %1 failed: %2")
                                     .arg(QLatin1String(subsystem), errnoText(result)));

    QList<UsbNode> nodes;
    udev_list_entry *entry = nullptr;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate.get()))
    {
        const UdevDeviceHandle device(
            udev_device_new_from_syspath(context, udev_list_entry_get_name(entry)));
        if (!device)
            continue; // removed while we looked
        // Some devices of a subsystem have no node in /dev, such as the parent entry of an input
        // device. There is nothing to open there, so they are skipped.
        const char *devnode = udev_device_get_devnode(device.get());
        if (!devnode)
            continue;
        // One mouse can appear both as event5 and as mouse0. Keeping names that begin with "event"
        // leaves a single node for it, so it is not listed twice.
        if (eventNodesOnly && std::strncmp(udev_device_get_sysname(device.get()), "event", 5) != 0)
            continue;
        // Parents belong to the child handle: no unref of their own.
        udev_device *usbDevice
            = udev_device_get_parent_with_subsystem_devtype(device.get(), "usb", "usb_device");
        // Virtual consoles, built-in serial ports and other nodes without a USB parent drop out
        // here.
        if (!usbDevice)
            continue;
        udev_device *usbInterface
            = udev_device_get_parent_with_subsystem_devtype(device.get(), "usb", "usb_interface");
        UsbNode node;
        node.devnode = text(devnode);
        node.syspath = text(udev_device_get_syspath(device.get()));
        // Ids are brought to lower case here, once, so that isDevice can compare them exactly.
        node.vendor = text(udev_device_get_sysattr_value(usbDevice, "idVendor")).toLower();
        node.product = text(udev_device_get_sysattr_value(usbDevice, "idProduct")).toLower();
        node.productName = text(udev_device_get_sysattr_value(usbDevice, "product")).trimmed();
        if (usbInterface)
            node.interfaceNumber
                = text(udev_device_get_sysattr_value(usbInterface, "bInterfaceNumber")).trimmed();
        // These properties come from udev's input rules. When one is missing, the text is empty
        // and the flag stays false.
        node.mouse = text(udev_device_get_property_value(device.get(), "ID_INPUT_MOUSE")) == u"1";
        node.keyboard
            = text(udev_device_get_property_value(device.get(), "ID_INPUT_KEYBOARD")) == u"1";
        nodes.append(node);
    }
    return nodes;
}

// The arguments must be in lower case, because the node's ids are: "A398" would match nothing.
bool isDevice(const UsbNode &node, QLatin1String vendor, QLatin1String product)
{
    return node.vendor == vendor && node.product == product;
}

// Serial ports of the receivers: USB 0483:A398.
QList<TKumandaPort> receiverPorts(const QList<UsbNode> &ttys)
{
    QList<TKumandaPort> ports;
    for (const UsbNode &node : ttys) {
        if (!isDevice(node, QLatin1String("0483"), QLatin1String("a398")))
            continue;
        // Devices that report no product text still need a readable name in the port list.
        const QString name
            = node.productName.isEmpty() ? QStringLiteral("USB Serial Device") : node.productName;
        // Both values go into one arg call, so a "%2" inside a product name is left alone. A name
        // X on /dev/ttyACM0 gives "X (/dev/ttyACM0)".
        ports.append(
            {node.devnode, QStringLiteral("%1 (%2)").arg(name, node.devnode), node.syspath});
    }
    return ports;
}

// Builds a list entry from fixed texts for the model; just the node path comes from the device.
TKumandaCihaz usbEntry(const UsbNode &node, TKumandaTur kind, const char *typeName,
                       const char *model, const char *displayText)
{
    TKumandaCihaz entry;
    entry.Tur = kind;
    entry.TurAd = QLatin1String(typeName);
    entry.Model = QLatin1String(model);
    // Seri carries the device node here, which tells two controllers of the same model apart.
    entry.Seri = node.devnode;
    entry.Pil = 0;
    entry.Mesafe = 0;
    entry.ElcikZaman = 0;
    entry.CihazTip = QLatin1String(displayText);
    return entry;
}

// The known USB controllers in four passes: jogs, pens, foot switches, shuttle devices.
QList<TKumandaCihaz> usbControllers(const QList<UsbNode> &ttys, const QList<UsbNode> &inputs)
{
    QList<TKumandaCihaz> list;
    // The jog is matched by its serial port, so it comes from the tty list. The interface test
    // keeps further ports of the same device from adding entries.
    for (const UsbNode &node : ttys) {
        if (isDevice(node, QLatin1String("2341"), QLatin1String("8036"))
            && node.interfaceNumber == u"00")
            list.append(usbEntry(node, ktJog, "Jog", "Halvorn KT-7", "Jog"));
    }
    // One USB device can offer several event nodes. The mouse flag picks the node wanted here, as
    // the keyboard flag does in the next pass.
    for (const UsbNode &node : inputs) {
        if (isDevice(node, QLatin1String("062a"), QLatin1String("4101")) && node.mouse)
            list.append(usbEntry(node, ktPen, "Pen", "Halvorn RW-3", "Pen"));
    }
    for (const UsbNode &node : inputs) {
        if (isDevice(node, QLatin1String("1a86"), QLatin1String("e026")) && node.keyboard)
            list.append(usbEntry(node, ktAyakPedal, "Foot Pedal", "Foot Switch FS3", "Pedal"));
    }
    // Both shuttle models share one pass, so they keep their device order among themselves instead
    // of being grouped by model.
    for (const UsbNode &node : inputs) {
        if (isDevice(node, QLatin1String("0b33"), QLatin1String("0020")))
            list.append(usbEntry(node, ktJogContour, "Jog", "Shuttle Xpress", "Jog"));
        else if (isDevice(node, QLatin1String("0b33"), QLatin1String("0030")))
            list.append(usbEntry(node, ktJogContour, "Jog", "Shuttle Pro 2", "Jog"));
    }
    return list;
}

} // namespace

// A failed input scan still leaves the ports usable, since each part of the result carries its own
// error.
DeviceScan scanDevices()
{
    const UdevHandle context(udev_new());
    if (!context) {
        const QString error = QStringLiteral("udev not available");
        return {tessaris::failure(error), tessaris::failure(error)};
    }
    const auto ttys = usbNodes(context.get(), "tty", false);
    DeviceScan scan;
    // map runs receiverPorts on a successful scan and passes an error through unchanged.
    scan.ports = ttys.map(receiverPorts);
    const auto inputs = usbNodes(context.get(), "input", true);
    // The controllers need both lists, so either failure fails this part. The tty error is the one
    // reported when both scans fail, and the lists are dereferenced after both checks.
    if (!ttys)
        scan.usb = tl::unexpected(ttys.error());
    else if (!inputs)
        scan.usb = tl::unexpected(inputs.error());
    else
        scan.usb = usbControllers(*ttys, *inputs);
    return scan;
}

DeviceMonitor::DeviceMonitor(QObject *parent)
    : QObject(parent)
{ }

// The notifier is also a child object, but QObject deletes children after the members are gone,
// which would be after the monitor's socket is closed. If start() never got as far as creating it,
// the pointer is null and the delete does nothing.
DeviceMonitor::~DeviceMonitor()
{
    delete m_notifier; // before the socket it watches is closed
}

// On failure no notifier exists yet, so changed() will not be emitted. Success needs a running
// event loop on this object's thread before events arrive.
tessaris::Result<> DeviceMonitor::start()
{
    m_udev.reset(udev_new());
    if (!m_udev)
        return tessaris::failure(QStringLiteral("udev not available"));
    // The "udev" source delivers events after udev's rules have run, so the node and its
    // properties are ready when a listener scans. The "kernel" source would report too early for
    // that.
    m_monitor.reset(udev_monitor_new_from_netlink(m_udev.get(), "udev"));
    if (!m_monitor)
        return tessaris::failure(QStringLiteral("udev monitor not available"));
    // The filters are in place before receiving is enabled, so events of other subsystems do not
    // queue up first. Plugging in one device can pass several of them, usb and then tty or input,
    // and so lead to several changed() signals.
    for (const char *subsystem : {"usb", "tty", "input"}) {
        const int result
            = udev_monitor_filter_add_match_subsystem_devtype(m_monitor.get(), subsystem, nullptr);
        if (result < 0)
            return tessaris::failure(
                QStringLiteral("udev monitor filter failed: %1").arg(errnoText(result)));
    }
    const int result = udev_monitor_enable_receiving(m_monitor.get());
    if (result < 0)
        return tessaris::failure(QStringLiteral("udev monitor failed: %1").arg(errnoText(result)));
    m_notifier
        = new QSocketNotifier(udev_monitor_get_fd(m_monitor.get()), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DeviceMonitor::readEvent);
    return {};
}

void DeviceMonitor::readEvent()
{
    // One event per notice: the notifier fires again while more are queued.
    const UdevDeviceHandle device(udev_monitor_receive_device(m_monitor.get()));
    // A null device means there was nothing to read after all, which is no change to report.
    if (device)
        Q_EMIT changed();
}

} // namespace remote
