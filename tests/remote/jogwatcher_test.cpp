/*
 * Runs the watcher against fake sysfs devices and checks which node and device type its signals
 * carry. One test loads the device before the scan; the other scans an empty bed and then sends
 * uevents, so a device is found both ways. Both skip unless umockdev's preload library is active.
 */
#include "jogudevbed.h"

#include <remote/jogwatcher.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const char kJogEvent[] = "/sys/devices/pci0000:00/usb1/1-1/input7/event7";

} // namespace

TEST(JogUdevWatcher, FindsOnlyTheEventNodesOfContourDevices)
{
    if (!JogUdevBed::active())
        GTEST_SKIP() << "runs under umockdev-wrapper";
    JogUdevBed bed;
    ASSERT_EQ(bed.addDevices(TEST_DATA_DIR "shuttlexpress.umockdev"), QString());
    remote::JogWatcher watcher;
    QSignalSpy added(&watcher, &remote::JogWatcher::deviceAdded);
    watcher.scan();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.at(0).at(0).toString(), "/dev/input/event7");
    EXPECT_EQ(added.at(0).at(1).value<TJogContourCihaz>(), TJogContourCihaz::ContourExpress);
}

TEST(JogUdevWatcher, FollowsPlugAndUnplug)
{
    if (!JogUdevBed::active())
        GTEST_SKIP() << "runs under umockdev-wrapper";
    // Declared before the watcher, so the fake devices are in place first and are torn down last.
    JogUdevBed bed;
    remote::JogWatcher watcher;
    QSignalSpy added(&watcher, &remote::JogWatcher::deviceAdded);
    QSignalSpy removed(&watcher, &remote::JogWatcher::deviceRemoved);
    watcher.scan();
    EXPECT_TRUE(added.isEmpty());

    ASSERT_EQ(bed.addDevices(TEST_DATA_DIR "shuttlexpress.umockdev"), QString());
    bed.uevent(kJogEvent, "add");
    ASSERT_TRUE(added.wait());
    EXPECT_EQ(added.at(0).at(0).toString(), "/dev/input/event7");

    bed.uevent(kJogEvent, "remove");
    ASSERT_TRUE(removed.wait());
    EXPECT_EQ(removed.at(0).at(0).toString(), "/dev/input/event7");
}
