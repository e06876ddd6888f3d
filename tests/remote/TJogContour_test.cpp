/*
 * Tests the jog input on two levels. The first calls the callback directly and checks which signal
 * each client code raises and with which value. The second replays recorded devices through
 * umockdev, so that data takes the whole way from udev and evdev to the signals; these tests are
 * skipped outside umockdev-wrapper. There the devices, their ioctls and their events are loaded
 * before the TJogContour is created.
 */
#include "jogudevbed.h"

#include <remote/TJogContour.h>

#include <common/TAyar.h>
#include <common/TProYardimci_Gunluk.h>
#include <support/tempdir.h>

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

enum class Event { Fark, Jog, Buton };

struct DispatchCase
{
    qint32 lEvent;
    Event event;
    int deger;
};

// Codes 0 and 1 are single steps, -1 and +1. Codes 5 to 19 are the shuttle ring, and the value is
// the code minus 12: 5 gives -7, 12 gives 0 and 19 gives 7. Other codes raise the button signal
// with the code unchanged; 4 and 20 lie just outside the ring's range on either side.
const DispatchCase kDispatchCases[] = {
    {0, Event::Fark, -1},   {1, Event::Fark, 1},    {5, Event::Jog, -7},    {12, Event::Jog, 0},
    {19, Event::Jog, 7},    {4, Event::Buton, 4},   {20, Event::Buton, 20}, {60, Event::Buton, 60},
    {74, Event::Buton, 74}, {-1, Event::Buton, -1}, // negative codes count as large
};

} // namespace

TEST(TJogContour, RaisesOneEventPerClientCode)
{
    TJogContour jog;
    QSignalSpy fark(&jog, &TJogContour::OnJogFark);
    QSignalSpy shuttle(&jog, &TJogContour::OnJog);
    QSignalSpy buton(&jog, &TJogContour::OnJogButon);
    for (const DispatchCase &c : kDispatchCases) {
        SCOPED_TRACE(c.lEvent);
        // One object serves all the codes, so the spies start empty for each.
        fark.clear();
        shuttle.clear();
        buton.clear();
        jog.Shuttle_OnInputEventCallback(c.lEvent, TJogContourCihaz::ContourPro2);
        QSignalSpy *raised = c.event == Event::Fark ? &fark
            : c.event == Event::Jog                 ? &shuttle
                                                    : &buton;
        // The sum shows that no second signal came along; the next check shows that the one raised
        // is the right one, and guards the at(0) calls.
        EXPECT_EQ(fark.size() + shuttle.size() + buton.size(), 1);
        ASSERT_EQ(raised->size(), 1);
        EXPECT_EQ(raised->at(0).at(0).toInt(), c.deger);
        EXPECT_EQ(raised->at(0).at(1).value<TJogContourCihaz>(), TJogContourCihaz::ContourPro2);
    }
}

TEST(TJogContour, KnowsTheContourDevicesByTheirIds)
{
    EXPECT_EQ(remote::contourKind(0x0b33, 0x0010), TJogContourCihaz::ContourPro);
    EXPECT_EQ(remote::contourKind(0x0b33, 0x0020), TJogContourCihaz::ContourExpress);
    EXPECT_EQ(remote::contourKind(0x0b33, 0x0030), TJogContourCihaz::ContourPro2);
    EXPECT_EQ(remote::contourKind(0x0b33, 0x0040), std::nullopt);
    // 0x0020 is a known product number, but under another vendor it must not count.
    EXPECT_EQ(remote::contourKind(0x046d, 0x0020), std::nullopt);
}

// A recorded ShuttleXpress, found through udev and read through evdev.
TEST(JogUdevContour, TurnsARecordedDeviceIntoEvents)
{
    if (!JogUdevBed::active())
        GTEST_SKIP() << "runs under umockdev-wrapper";
    JogUdevBed bed;
    ASSERT_EQ(bed.addDevices(TEST_DATA_DIR "shuttlexpress.umockdev"), QString());
    ASSERT_EQ(bed.loadIoctls("/dev/input/event7", TEST_DATA_DIR "shuttlexpress.ioctl"), QString());
    ASSERT_EQ(bed.loadEvents("/dev/input/event7", TEST_DATA_DIR "shuttlexpress.events"), QString());

    TJogContour jog;
    QStringList events;
    // Makes one slot for each signal, labelled with a name. All of them append to the same list,
    // so the order across the three signals is checked as well as the values.
    const auto record = [&events](const char *name) {
        return [&events, name](int deger, TJogContourCihaz cihaz) {
            EXPECT_EQ(cihaz, TJogContourCihaz::ContourExpress);
            events.append(QStringLiteral("%1 %2").arg(name).arg(deger));
        };
    };
    QObject::connect(&jog, &TJogContour::OnJogFark, record("fark"));
    QObject::connect(&jog, &TJogContour::OnJog, record("jog"));
    QObject::connect(&jog, &TJogContour::OnJogButon, record("buton"));
    const QStringList expected {"fark 1", "jog 3", "jog 0", "buton 64", "fark -1"};
    QSignalSpy fark(&jog, &TJogContour::OnJogFark);
    // The last expected event is a fark, so waiting for that signal is enough. The first wait ends
    // at "fark 1" with too few events and the loop waits again. If 20 seconds pass without a fark,
    // the loop ends and the comparison shows what did arrive.
    while (events.size() < expected.size() && fark.wait(20000)) { }
    EXPECT_EQ(events, expected);
}

// A ShuttlePRO v2 whose node answers no evdev request stands for a device without access.
TEST(JogUdevContour, LogsADeviceItCannotOpenAndReadsTheOthers)
{
    if (!JogUdevBed::active())
        GTEST_SKIP() << "runs under umockdev-wrapper";
    testsupport::TempDir dir;
    TAyar record;
    record.LogAktif = true;
    record.Program = TAyar::TProgram::Engine;
    record.DizinLog = dir.filePath("Logs/");
    // The log settings are shared by the program and must be in place before the TJogContour
    // exists, or its message about the device would not reach this folder.
    TProYardimci::GunlukAyarla(record);
    JogUdevBed bed;
    // No ioctls are loaded for this device, so opening it fails, while event7 below gets all it
    // needs.
    ASSERT_EQ(bed.addDevices(TEST_DATA_DIR "shuttlepro2.umockdev"), QString());
    ASSERT_EQ(bed.addDevices(TEST_DATA_DIR "shuttlexpress.umockdev"), QString());
    ASSERT_EQ(bed.loadIoctls("/dev/input/event7", TEST_DATA_DIR "shuttlexpress.ioctl"), QString());
    ASSERT_EQ(bed.loadEvents("/dev/input/event7", TEST_DATA_DIR "shuttlexpress.events"), QString());

    TJogContour jog;
    QSignalSpy buton(&jog, &TJogContour::OnJogButon);
    // A button event can only come from event7, so it shows that reading goes on despite the other
    // device.
    EXPECT_TRUE(buton.wait(20000));
    // Goes back to default log settings, so that later tests do not write into this temporary
    // folder.
    TProYardimci::GunlukAyarla(TAyar());

    // The file's name is not known here, so it is taken from the folder, which must hold exactly
    // one.
    const QStringList logs = QDir(dir.filePath("Logs/Engine")).entryList(QDir::Files);
    ASSERT_EQ(logs.size(), 1);
    const QByteArray log = testsupport::TempDir::read(dir.filePath("Logs/Engine/") + logs.first());
    EXPECT_TRUE(log.contains("Jog device /dev/input/event8 cannot be opened")) << log.constData();
    // The device that works must leave no line in the log.
    EXPECT_FALSE(log.contains("event7")) << log.constData();
}
