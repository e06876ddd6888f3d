#pragma once

// A umockdev test bed for the jog device tests: fake sysfs devices, uevents, evdev ioctls and
// recorded input events, seen by the real libudev and libevdev code. It needs the process to
// run with umockdev's preload library (umockdev-wrapper); the tests skip without it.

#include <QByteArray>
#include <QString>

#include <umockdev.h>

#include <cstdlib>
#include <cstring>

class JogUdevBed
{
public:
    static bool active()
    {
        const char *preload = std::getenv("LD_PRELOAD");
        return preload && std::strstr(preload, "umockdev-preload");
    }

    JogUdevBed()
        : m_bed(umockdev_testbed_new())
    { }
    ~JogUdevBed() { g_object_unref(m_bed); }
    JogUdevBed(const JogUdevBed &) = delete;
    JogUdevBed &operator=(const JogUdevBed &) = delete;

    // Each returns an empty text on success, else the error.
    QString addDevices(const QString &file)
    {
        GError *error = nullptr;
        umockdev_testbed_add_from_file(m_bed, qPrintable(file), &error);
        return take(error);
    }
    QString loadIoctls(const char *node, const QString &file)
    {
        GError *error = nullptr;
        umockdev_testbed_load_ioctl(m_bed, node, qPrintable(file), &error);
        return take(error);
    }
    QString loadEvents(const char *node, const QString &file)
    {
        GError *error = nullptr;
        umockdev_testbed_load_evemu_events(m_bed, node, qPrintable(file), &error);
        return take(error);
    }
    void uevent(const char *syspath, const char *action)
    {
        umockdev_testbed_uevent(m_bed, syspath, action);
    }

private:
    static QString take(GError *error)
    {
        if (!error)
            return {};
        const QString text = QString::fromUtf8(error->message);
        g_error_free(error);
        return text;
    }

    UMockdevTestbed *m_bed;
};
