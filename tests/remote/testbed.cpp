/*
 * Builds fake devices by writing umockdev's text records and feeding them to one test bed. The
 * calls chain: usbDevice returns a sysfs path, usbInterface takes that as its parent, and tty or
 * inputNode hang a node below the result. Returned paths begin with "/sys" while the records want
 * them without it, hence the mid(4) on each parent.
 */
#include "testbed.h"

#include <umockdev.h>

#include <gtest/gtest.h>

Testbed::Testbed()
    : m_testbed(umockdev_testbed_new())
{ }

Testbed::~Testbed()
{
    g_object_unref(m_testbed);
}

void Testbed::add(const QString &record)
{
    GError *error = nullptr;
    // A rejected record marks the test as failed but does not end it, and the caller still gets
    // its path back.
    if (!umockdev_testbed_add_from_string(m_testbed, record.toUtf8().constData(), &error)) {
        ADD_FAILURE() << "umockdev: " << error->message;
        g_error_free(error);
    }
}

QString Testbed::usbDevice(int port, const char *vendor, const char *product)
{
    const QString path = QStringLiteral("/devices/pci0000:00/usb1/1-%1").arg(port);
    add(QStringLiteral("P: %1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\nA: idVendor=%2\n"
                       "A: idProduct=%3\nA: product=Device %2:%3\n")
            .arg(path, QLatin1String(vendor), QLatin1String(product)));
    return QStringLiteral("/sys") + path;
}

QString Testbed::usbInterface(const QString &device, int number)
{
    const QString name = device.section(u'/', -1);
    // Interface 0 of ".../usb1/1-1" becomes ".../usb1/1-1/1-1:1.0": the last part of the device
    // path is repeated in the name.
    const QString path = QStringLiteral("%1/%2:1.%3").arg(device.mid(4), name).arg(number);
    add(QStringLiteral(
            "P: %1\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\nA: bInterfaceNumber=%2\n")
            .arg(path)
            .arg(number, 2, 10, QLatin1Char('0')));
    return QStringLiteral("/sys") + path;
}

QString Testbed::tty(const QString &parent, const QString &name, bool withNode)
{
    const QString path = QStringLiteral("%1/tty/%2").arg(parent.mid(4), name);
    // Without the N: line no node is made, but DEVNAME is still set, so udev names a file that
    // does not exist.
    add(QStringLiteral("P: %1\n%2E: SUBSYSTEM=tty\nE: DEVNAME=/dev/%3\n")
            .arg(path, withNode ? QStringLiteral("N: %1\n").arg(name) : QString(), name));
    return QStringLiteral("/sys") + path;
}

QString Testbed::inputNode(const QString &interface, const QString &node,
                           const QStringList &properties)
{
    // The counter gives each node its own parent, input1, input2 and so on, even when several hang
    // below the same interface.
    const QString input
        = QStringLiteral("%1/input/input%2").arg(interface.mid(4)).arg(++m_inputCount);
    // The parent device is added first, then the node below it.
    add(QStringLiteral("P: %1\nE: SUBSYSTEM=input\n").arg(input));
    QString record
        = QStringLiteral("P: %1/%2\nN: input/%2\nE: SUBSYSTEM=input\nE: DEVNAME=/dev/input/%2\n")
              .arg(input, node);
    for (const QString &property : properties)
        record += QStringLiteral("E: %1\n").arg(property);
    add(record);
    return QStringLiteral("/sys%1/%2").arg(input, node);
}

int Testbed::ttyMaster(const QString &devnode)
{
    return umockdev_testbed_get_dev_fd(m_testbed, devnode.toUtf8().constData());
}

void Testbed::uevent(const QString &syspath, const char *action)
{
    umockdev_testbed_uevent(m_testbed, syspath.toUtf8().constData(), action);
}

void Testbed::remove(const QString &syspath)
{
    umockdev_testbed_remove_device(m_testbed, syspath.toUtf8().constData());
}
