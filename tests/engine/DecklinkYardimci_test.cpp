/*
 * Checks the video output against a fake driver: choosing a display mode, listing devices, and
 * sending pictures as frames. A TDecklinkManager takes over the driver and holds the active
 * device; DecklinkSendBitmap then converts a picture to the device's mode, starts the output when
 * needed and schedules the frame. The fake output records what it was given and can be told to
 * refuse a step, so the tests read results and provoke failures through it. Frame times are
 * counted in units of the mode's time scale.
 */
#include "fakevideodriver.h"

#include <engine/DecklinkYardimci.h>

#include <gtest/gtest.h>

#include <QImage>

using enginetest::FakeDevice;
using enginetest::FakeDriver;
using enginetest::FakeOutput;

namespace {

// Frames per second are scale divided by duration, so 1001 and 60000 give 59.94.
engine::VideoDisplayMode Mode(const char *name, int width, int height, qint64 duration,
                              qint64 scale, quint32 field, quint32 code = 0)
{
    engine::VideoDisplayMode m;
    m.name = QString::fromLatin1(name);
    m.width = width;
    m.height = height;
    m.frameDuration = duration;
    m.timeScale = scale;
    m.fieldDominance = field;
    m.displayMode = code;
    return m;
}

const engine::VideoDisplayMode k720p60
    = Mode("720p60", 1280, 720, 1000, 60000, engine::kFieldProgressive, engine::fourCC("hp60"));
// 25000 / 1000 is 25 frames per second; the 50 in the name counts fields, two to a frame.
const engine::VideoDisplayMode k1080i50
    = Mode("1080i50", 1920, 1080, 1000, 25000, engine::kFieldUpperFirst, engine::fourCC("Hi50"));
// Agrees with 1080i50 in size and rate, so only the field dominance tells the two apart in a
// search.
const engine::VideoDisplayMode k1080p25
    = Mode("1080p25", 1920, 1080, 1000, 25000, engine::kFieldProgressive, engine::fourCC("Hp25"));
// Shares its time scale with 1080p60 and differs only in frame duration, which the mode search is
// not given. Both therefore count as an exact match.
const engine::VideoDisplayMode k1080p5994
    = Mode("1080p59.94", 1920, 1080, 1001, 60000, engine::kFieldProgressive);
const engine::VideoDisplayMode k1080p60
    = Mode("1080p60", 1920, 1080, 1000, 60000, engine::kFieldProgressive);
const engine::VideoDisplayMode kNtsc
    = Mode("NTSC", 720, 486, 1001, 30000, engine::kFieldLowerFirst, engine::fourCC("ntsc"));
const engine::VideoDisplayMode kPal
    = Mode("PAL", 720, 576, 1000, 25000, engine::kFieldUpperFirst, engine::fourCC("pal "));
// Has the height and time scale of 1080p60 but another field dominance, for the pass that ignores
// dominance.
const engine::VideoDisplayMode k1080psf60
    = Mode("1080PsF60", 1920, 1080, 1000, 60000, engine::kFieldProgressiveSegmented);
// Shares only the progressive dominance with the default mode looked for, neither its height nor
// its time scale.
const engine::VideoDisplayMode k2k24
    = Mode("2K24", 2048, 1556, 1000, 24000, engine::kFieldProgressive);
// A tiny mode, 2 x 2 pixels at 50 frames per second, for frame contents.
const engine::VideoDisplayMode kTiny = Mode("Tiny", 2, 2, 1000, 50000, engine::kFieldProgressive);

// Makes a fake playback device offering the given modes in that order; mode indexes in the tests
// refer to this order.
std::unique_ptr<FakeDevice> Device(std::vector<engine::VideoDisplayMode> modes,
                                   const char *model = "Card")
{
    auto d = std::make_unique<FakeDevice>();
    d->model = QString::fromLatin1(model);
    d->port->modes = std::move(modes);
    return d;
}

// A manager over one device with the tiny mode active; the device's output stays reachable.
struct TinyRig
{
    TinyRig()
    {
        auto driver = std::make_unique<FakeDriver>();
        auto d = Device({kTiny});
        // Taken before the device is moved away. Moving the owning pointer leaves the device
        // itself in place, so this address stays good while the manager holds the device.
        out = d->port.get();
        driver->devices.push_back(std::move(d));
        manager.Init(std::move(driver));
        // The manager has an active device only after Init, so this has to follow it.
        device = manager.ActiveDevice();
        device->SetActiveModeIndex(0);
    }
    TDecklinkManager manager;
    // Both pointers only observe; the manager member above keeps their targets alive.
    TDecklinkDevice *device = nullptr;
    FakeOutput *out = nullptr;
};

// Pixels: red, green on the top row; blue, white below.
QImage Picture()
{
    // With full alpha in every pixel, premultiplying leaves the colour values as they are.
    QImage p(2, 2, QImage::Format_ARGB32_Premultiplied);
    p.setPixel(0, 0, 0xFFFF0000);
    p.setPixel(1, 0, 0xFF00FF00);
    p.setPixel(0, 1, 0xFF0000FF);
    p.setPixel(1, 1, 0xFFFFFFFF);
    return p;
}

// The frame's pixels as ARGB values, row by row, read from its BGRA bytes.
std::vector<QRgb> Pixels(const enginetest::ScheduledFrame &f)
{
    std::vector<QRgb> px;
    // Takes four bytes per pixel and assumes rows without padding, which holds for the 2-pixel
    // rows of 8 bytes used here.
    for (size_t i = 0; i + 3 < f.data.size(); i += 4)
        px.push_back(qRgba(f.data[i + 2], f.data[i + 1], f.data[i], f.data[i + 3]));
    return px;
}

} // namespace

TEST(DecklinkYardimci, DefaultModeFollowsTheMatchAndFallbackPasses)
{
    // The default looked for is height 1080, time scale 60000, progressive. The passes loosen step
    // by step: all three, height with time scale, height, time scale, dominance, then the first
    // mode. In the third case 720p60 matches time scale and dominance, yet the height pass comes
    // earlier and picks 1080p25 at index 2.
    const struct
    {
        const char *name;
        std::vector<engine::VideoDisplayMode> modes;
        int expected;
    } cases[] = {
        {"exact match, the last listed wins", {k1080p5994, k1080p60}, 1},
        {"height and time scale", {k720p60, k1080psf60, k1080i50}, 1},
        {"height alone, the last listed wins", {k720p60, k1080i50, k1080p25}, 2},
        {"time scale alone", {kPal, k720p60, kNtsc}, 1},
        {"field dominance alone", {kNtsc, k2k24, kPal}, 1},
        {"nothing matches: the first", {kNtsc, kPal}, 0},
        {"no modes", {}, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The constructor already chooses the default mode, so no further call is needed.
        TDecklinkDevice device(Device(c.modes));
        EXPECT_EQ(device.ActiveModeIndex(), c.expected);
        EXPECT_EQ(device.ModeCount, int(c.modes.size()));
    }
}

TEST(DecklinkYardimci, ModeChoiceWithoutFallbackNeedsAFullMatch)
{
    TDecklinkDevice device(Device({k720p60, k1080i50, k1080p25}));
    // 720p60 has the rate and 1080p25 the height, but no single mode has both, and fallback is
    // off.
    EXPECT_EQ(device.ModeFind(1080, 60000, engine::kFieldProgressive, false), -1);
    EXPECT_EQ(device.ModeFind(1080, 25000, engine::kFieldUpperFirst, false), 1);
    // Names are compared without regard to case.
    EXPECT_EQ(device.ModeFind(QStringLiteral("1080P25")), 2);
    EXPECT_EQ(device.ModeFind(QStringLiteral("1080p30")), -1);
    // This is the default choice from construction: the last of the two modes with height 1080.
    EXPECT_EQ(device.ActiveMode().Title, QStringLiteral("1080p25"));
    EXPECT_EQ(device.ActiveMode().FrameTimeScale, 25000);
}

TEST(DecklinkYardimci, InitListsPlaybackDevicesAndReadsTheVersion)
{
    auto driver = std::make_unique<FakeDriver>();
    // One byte per part from the top: 0x0B is 11, 0x04 is 4 and 0x01 is 1. The lowest byte does
    // not appear in the text.
    driver->version = 0x0B040100;
    auto capture = Device({kPal}, "Capture Only");
    // Marks the device as one without playback, so the manager leaves it out and the next device
    // gets index 0.
    capture->ioSupport = 1;
    auto first = Device({kPal}, "Studio Card");
    first->persistentId = 77;
    // Kept for the checks below, since ownership goes to the driver and then to the manager.
    FakeDevice *firstRaw = first.get();
    auto second = Device({k1080p25}, "Studio Card");
    driver->devices.push_back(std::move(capture));
    driver->devices.push_back(std::move(first));
    driver->devices.push_back(std::move(second));

    TDecklinkManager manager;
    manager.Init(std::move(driver));
    EXPECT_TRUE(manager.DecklinkDestegi);
    EXPECT_EQ(manager.Version(), QStringLiteral("11.4.1"));
    ASSERT_EQ(manager.DeviceCount(), 2);
    EXPECT_EQ(manager.ActiveDeviceIndex(), 0);
    EXPECT_EQ(manager.ActiveDevice()->DeviceID(), 77);
    // Two devices share this model name; the search ignores case and returns the first.
    EXPECT_EQ(manager.DeviceFind(QStringLiteral("studio CARD")), 0);
    EXPECT_EQ(manager.DeviceFind(QStringLiteral("Capture Only")), -1);
    // Init itself sets these flags, in this order, and switches the device's audio off.
    EXPECT_EQ(firstRaw->flagsSet,
              (std::vector<quint32> {engine::kFlagSmpteLevelA, engine::kFlagFieldFlickerRemoval}));
    EXPECT_TRUE(firstRaw->port->audioDisabled);

    // An index outside the list leaves no active device, and then even a forced push is refused.
    manager.SetActiveDeviceIndex(5);
    EXPECT_EQ(manager.ActiveDevice(), nullptr);
    EXPECT_FALSE(manager.FrameSendAllowed(true));
}

TEST(DecklinkYardimci, WithoutADriverThereIsNoOutput)
{
    // Not const, because each driver is moved out of the table into its manager.
    struct
    {
        const char *name;
        std::unique_ptr<FakeDriver> driver;
    } cases[] = {
        {"no driver", nullptr},
        {"no API information",
         [] {
             auto d = std::make_unique<FakeDriver>();
             d->version = std::nullopt;
             // The device is there on purpose: without a version it must not be listed either.
             d->devices.push_back(Device({kPal}));
             return d;
         }()},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        TDecklinkManager manager;
        manager.Init(std::move(c.driver));
        EXPECT_FALSE(manager.DecklinkDestegi);
        EXPECT_EQ(manager.DeviceCount(), 0);
        EXPECT_EQ(manager.ActiveDevice(), nullptr);
        EXPECT_EQ(manager.DeviceFind(QString()), -1);
        EXPECT_FALSE(manager.FrameSendAllowed(true));
        // Starting without a device has to be harmless and leave the manager off air.
        manager.OutputStart();
        EXPECT_FALSE(manager.OnAir());
        // A null device is a valid argument here and simply means that nothing was sent.
        EXPECT_FALSE(DecklinkSendBitmap(manager.ActiveDevice(), Picture(), false, false));
    }
}

TEST(DecklinkYardimci, FieldDominanceTitles)
{
    EXPECT_EQ(TDecklinkManager::TFieldDominance_Title(0), QStringLiteral("Unknown"));
    EXPECT_EQ(TDecklinkManager::TFieldDominance_Title(engine::kFieldProgressiveSegmented),
              QStringLiteral("Progressive Segmented"));
    // A code the table of titles does not know gives an empty title, unlike 0, which has one.
    EXPECT_EQ(TDecklinkManager::TFieldDominance_Title(engine::fourCC("xxxx")), QString());
}

TEST(DecklinkYardimci, AFullQueueTakesOnlyForcedPushes)
{
    TinyRig rig;
    // Three waiting frames count as full and two leave room. When the output cannot tell its
    // count, the push is allowed. Forcing overrides only the full queue.
    const struct
    {
        std::optional<quint32> buffered;
        bool forced;
        bool allowed;
    } cases[] = {
        {3, false, false},
        {3, true, true},
        {2, false, true},
        {std::nullopt, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "buffered " << c.buffered.value_or(-1) << " forced " << c.forced);
        rig.out->buffered = c.buffered;
        EXPECT_EQ(rig.manager.FrameSendAllowed(c.forced), c.allowed);
    }
    // Without a mode there is no frame format, so forcing does not help.
    rig.device->SetActiveModeIndex(-1);
    EXPECT_FALSE(rig.manager.FrameSendAllowed(true));
}

TEST(DecklinkYardimci, MirrorAndFlipActOnTheSentRowsOnly)
{
    const QRgb r = 0xFFFF0000, g = 0xFF00FF00, b = 0xFF0000FF, w = 0xFFFFFFFF;
    // Flip exchanges the rows and mirror exchanges the pixels within each row. From r g / b w,
    // flip gives b w / r g, mirror gives g r / w b, and both together give w b / g r.
    const struct
    {
        bool flip;
        bool mirror;
        std::vector<QRgb> pixels;
    } cases[] = {
        {false, false, {r, g, b, w}},
        {true, false, {b, w, r, g}},
        {false, true, {g, r, w, b}},
        {true, true, {w, b, g, r}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "flip " << c.flip << " mirror " << c.mirror);
        TinyRig rig;
        const QImage kept = Picture();
        ASSERT_TRUE(DecklinkSendBitmap(rig.device, kept, c.flip, c.mirror));
        ASSERT_EQ(rig.out->scheduled.size(), 1u);
        EXPECT_EQ(rig.out->lastPixelFormat, engine::kPixelFormatBgra);
        // Two pixels of four bytes each.
        EXPECT_EQ(rig.out->scheduled[0].rowBytes, 8);
        EXPECT_EQ(Pixels(rig.out->scheduled[0]), c.pixels);
        // The caller's picture must stay as it was; the turning happens in the frame only.
        EXPECT_EQ(kept, Picture());
    }
}

TEST(DecklinkYardimci, APictureOfAnotherSizeIsScaledToTheMode)
{
    TinyRig rig;
    QImage big(8, 8, QImage::Format_ARGB32_Premultiplied);
    // One colour throughout, so the expected result does not depend on how the scaling mixes
    // pixels. Its three different channels would also reveal a swapped byte order.
    big.fill(0xFF336699);
    ASSERT_TRUE(DecklinkSendBitmap(rig.device, big, false, false));
    EXPECT_EQ(Pixels(rig.out->scheduled.at(0)), std::vector<QRgb>(4, 0xFF336699));
}

TEST(DecklinkYardimci, OnAirOnlyAfterTheOutputIsEnabledAndPlaying)
{
    TinyRig rig;
    // The first obstacle: the card refuses to be enabled, so nothing may be scheduled or reported
    // as on air.
    rig.out->enableSucceeds = false;
    EXPECT_FALSE(DecklinkSendBitmap(rig.device, Picture(), false, false));
    EXPECT_FALSE(rig.device->OnAir());
    EXPECT_FALSE(rig.manager.OnAir());
    EXPECT_TRUE(rig.out->scheduled.empty());

    rig.out->enableSucceeds = true;
    // The second obstacle: enabling works but playback does not start.
    rig.out->startSucceeds = false;
    EXPECT_FALSE(DecklinkSendBitmap(rig.device, Picture(), false, false));
    EXPECT_FALSE(rig.device->OnAir());
    EXPECT_FALSE(rig.out->enabled); // enabled, then switched off again when playback failed

    // The next push tries again and goes on air once the card takes it.
    rig.out->startSucceeds = true;
    EXPECT_TRUE(DecklinkSendBitmap(rig.device, Picture(), false, false));
    EXPECT_TRUE(rig.manager.OnAir());
    // Each of the three pushes tried to enable the output, as the two failed ones left it off.
    EXPECT_EQ(rig.out->enableCalls, 3);
    EXPECT_EQ(rig.out->enabledMode, kTiny.displayMode);
    // Only the successful push left a frame; the failed ones queued nothing to be shown later.
    EXPECT_EQ(rig.out->scheduled.size(), 1u);

    rig.manager.OutputStop();
    EXPECT_FALSE(rig.manager.OnAir());
    EXPECT_FALSE(rig.out->playing);
    EXPECT_FALSE(rig.out->enabled);
}

TEST(DecklinkYardimci, FramesFollowTheCardsClock)
{
    TinyRig rig;
    // One slot is 1000 units of 1/50000 second, that is 20 ms.
    const qint64 d = kTiny.frameDuration;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(DecklinkSendBitmap(rig.device, Picture(), false, false));
    ASSERT_EQ(rig.out->scheduled.size(), 3u);
    // The first frame after the start lies ahead of stream time 0; the rest follow slot by slot.
    EXPECT_GT(rig.out->scheduled[0].time, 0);
    EXPECT_EQ(rig.out->scheduled[1].time, rig.out->scheduled[0].time + d);
    EXPECT_EQ(rig.out->scheduled[2].time, rig.out->scheduled[1].time + d);
    EXPECT_EQ(rig.out->scheduled[2].duration, d);
    EXPECT_EQ(rig.out->scheduled[2].timeScale, kTiny.timeScale);
    EXPECT_EQ(rig.device->LateFrames(), 0);

    // A pause: the card played on for a thousand frames.
    rig.out->clock = rig.out->scheduled[2].time + 1000 * d + d / 2;
    // The clock now stands half a slot past a frame boundary, long after the last scheduled time.
    // The next frame has to jump ahead of the clock and still land on a whole multiple of the slot
    // length.
    ASSERT_TRUE(DecklinkSendBitmap(rig.device, Picture(), false, false));
    ASSERT_TRUE(DecklinkSendBitmap(rig.device, Picture(), false, false));
    EXPECT_GT(rig.out->scheduled[3].time, rig.out->clock);
    EXPECT_EQ(rig.out->scheduled[3].time % d, 0);
    EXPECT_EQ(rig.out->scheduled[4].time, rig.out->scheduled[3].time + d);
    // The jump counts as one late frame, however many slots were missed, and the push after it
    // follows normally.
    EXPECT_EQ(rig.device->LateFrames(), 1);
    EXPECT_EQ(rig.device->TotalFrames(), 5);

    rig.out->scheduleSucceeds = false;
    // A refused frame counts as dropped and not as sent, so the total stays at 3 + 2 = 5.
    EXPECT_FALSE(DecklinkSendBitmap(rig.device, Picture(), false, false));
    EXPECT_EQ(rig.device->DroppedFrames(), 1);
    EXPECT_EQ(rig.device->TotalFrames(), 5);

    // A new start counts afresh.
    ASSERT_TRUE(rig.device->OutputStart(-1));
    // Restarting the output clears the three counters together.
    EXPECT_EQ(rig.device->TotalFrames(), 0);
    EXPECT_EQ(rig.device->LateFrames(), 0);
    EXPECT_EQ(rig.device->DroppedFrames(), 0);
}
