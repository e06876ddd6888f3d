/*
 * Stands in for a playback card so that tests can drive the output code without hardware. A test
 * fills the driver's queue with devices, the code under test takes them out one by one, and each
 * device lends out the port it owns. Frames made by the port come back through scheduling, where
 * their bytes are copied into a list the test can read. Scheduling works only between a start and
 * a stop of playback.
 */
#pragma once

#include <engine/videooutput.h>

#include <deque>
#include <memory>
#include <vector>

// A video output driver in memory: devices with attributes and display modes, an output that
// records what it is asked, a clock the test moves, and switches that make calls fail.
namespace enginetest {

class FakeFrame : public engine::VideoFrame
{
public:
    // The buffer starts as 0xEE instead of zeros, so bytes the drawing code never wrote stand out
    // from black or cleared ones. A row size of 8 and a height of 2 give 16 such bytes.
    FakeFrame(int rowBytes, int height)
        : m_rowBytes(rowBytes)
        , m_height(height)
        , data(size_t(rowBytes) * size_t(height), 0xEE)
    { }
    uchar *bytes() override { return data.data(); }
    int rowBytes() const override { return m_rowBytes; }
    int height() const override { return m_height; }

private:
    int m_rowBytes;
    int m_height;

public:
    std::vector<uchar> data;
};

// Filled by position in scheduleVideoFrame, so the order of the members must match the braces
// there.
struct ScheduledFrame
{
    std::vector<uchar> data;
    int rowBytes = 0;
    qint64 time = 0;
    qint64 duration = 0;
    qint64 timeScale = 0;
};

class FakeOutput : public engine::VideoOutputPort
{
public:
    bool disableAudioOutput() override
    {
        audioDisabled = true;
        return true;
    }
    std::vector<engine::VideoDisplayMode> displayModes() override { return modes; }
    bool enableVideoOutput(quint32 displayMode) override
    {
        // Counted before the switch is tested, so failed attempts are included.
        ++enableCalls;
        if (!enableSucceeds)
            return false;
        enabledMode = displayMode;
        enabled = true;
        return true;
    }
    bool disableVideoOutput() override
    {
        // Leaves playing and enabledMode as they were; only stopScheduledPlayback ends playback.
        enabled = false;
        return true;
    }
    bool startScheduledPlayback(qint64, qint64, double) override
    {
        if (!startSucceeds)
            return false;
        playing = true;
        return true;
    }
    bool stopScheduledPlayback(qint64, qint64) override
    {
        playing = false;
        return true;
    }
    std::unique_ptr<engine::VideoFrame> createVideoFrame(int, int height, int rowBytes,
                                                         quint32 pixelFormat) override
    {
        lastPixelFormat = pixelFormat;
        return std::make_unique<FakeFrame>(rowBytes, height);
    }
    bool scheduleVideoFrame(std::unique_ptr<engine::VideoFrame> frame, qint64 displayTime,
                            qint64 duration, qint64 timeScale) override
    {
        if (!scheduleSucceeds || !playing)
            return false;
        // The cast holds only for frames from createVideoFrame. The bytes are copied because the
        // frame is owned by this call and is gone once it ends.
        auto *f = static_cast<FakeFrame *>(frame.get());
        scheduled.push_back({f->data, f->rowBytes(), displayTime, duration, timeScale});
        return true;
    }
    std::optional<quint32> bufferedVideoFrameCount() override { return buffered; }
    std::optional<qint64> scheduledStreamTime(qint64) override
    {
        if (!playing)
            return std::nullopt;
        return clock;
    }

    std::vector<engine::VideoDisplayMode> modes;
    bool enableSucceeds = true;
    bool startSucceeds = true;
    bool scheduleSucceeds = true;
    // Set by the test alone: scheduling a frame does not raise it, and nullopt stands for a failed
    // query.
    std::optional<quint32> buffered = 0;
    qint64 clock = 0; // the card's stream time, in the mode's time scale
    bool audioDisabled = false;
    bool enabled = false;
    bool playing = false;
    int enableCalls = 0;
    quint32 enabledMode = 0;
    quint32 lastPixelFormat = 0;
    std::vector<ScheduledFrame> scheduled;
};

class FakeDevice : public engine::VideoDevice
{
public:
    std::optional<QString> modelName() override { return model; }
    std::optional<qint64> attributeInt(quint32 id) override
    {
        if (id == engine::kAttrPersistentId)
            return persistentId;
        if (id == engine::kAttrVideoIoSupport)
            return ioSupport;
        return std::nullopt;
    }
    bool setFlag(quint32 id, bool value) override
    {
        // Only flags switched on are recorded; a later false does not take an id out again.
        if (value)
            flagsSet.push_back(id);
        return true;
    }
    // The device keeps ownership, so the pointer is good only as long as the device lives.
    engine::VideoOutputPort *output() override { return port.get(); }

    std::optional<QString> model;
    std::optional<qint64> persistentId;
    std::optional<qint64> ioSupport = 3;
    std::vector<quint32> flagsSet;
    std::unique_ptr<FakeOutput> port = std::make_unique<FakeOutput>();
};

class FakeDriver : public engine::VideoOutputDriver
{
public:
    std::optional<qint64> apiVersion() override { return version; }
    std::unique_ptr<engine::VideoDevice> nextDevice() override
    {
        if (devices.empty())
            return nullptr;
        // Ownership passes to the caller and the queue shrinks, so a second enumeration finds
        // nothing unless the test refills it. A test that wants to inspect a device later must
        // take its raw pointer beforehand.
        auto d = std::move(devices.front());
        devices.pop_front();
        return d;
    }

    std::optional<qint64> version = 0x0C050000;
    std::deque<std::unique_ptr<FakeDevice>> devices;
};

} // namespace enginetest
