#pragma once

#include <QString>
#include <QStringList>

typedef struct _UMockdevTestbed UMockdevTestbed;

// A umockdev test bed of fake USB devices for one test: sysfs, udev properties, device nodes
// (tty nodes are pseudo-terminals) and uevents. Needs the umockdev preload library.
class Testbed
{
public:
    Testbed();
    ~Testbed();
    Testbed(const Testbed &) = delete;
    Testbed &operator=(const Testbed &) = delete;

    // A USB device on hub port "1-<port>"; returns its sysfs path.
    QString usbDevice(int port, const char *vendor, const char *product);
    // Interface <number> of a USB device; returns its sysfs path.
    QString usbInterface(const QString &device, int number);
    // A tty below a parent, with its device node (a pseudo-terminal) unless withNode is false:
    // then udev names the node but no file exists. Returns the sysfs path.
    QString tty(const QString &parent, const QString &name, bool withNode = true);
    // An input device with one node ("event3", "mouse1") and udev properties such as
    // "ID_INPUT_MOUSE=1". Returns the node's sysfs path.
    QString inputNode(const QString &interface, const QString &node,
                      const QStringList &properties = {});

    // The test side of a tty node ("/dev/ttyACM0"); -1 when there is none.
    int ttyMaster(const QString &devnode);
    void uevent(const QString &syspath, const char *action);
    void remove(const QString &syspath);

private:
    void add(const QString &record);

    UMockdevTestbed *m_testbed;
    int m_inputCount = 0;
};
