#pragma once

#include <QString>
#include <QtGlobal>

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

// The engine's own interface to a video output card's driver: the calls the engine makes, and
// nothing more. A backend for a real card implements it; without one the engine has no output
// devices. Codes are the driver's four-character codes. Main thread.
namespace engine {

constexpr quint32 fourCC(const char (&code)[5])
{
    return (quint32(quint8(code[0])) << 24) | (quint32(quint8(code[1])) << 16)
        | (quint32(quint8(code[2])) << 8) | quint32(quint8(code[3]));
}

// Attributes, configuration flags and the pixel format the engine uses.
inline constexpr quint32 kAttrApiVersion = fourCC("vers");
inline constexpr quint32 kAttrPersistentId = fourCC("peid");
inline constexpr quint32 kAttrVideoIoSupport = fourCC("vios"); // bit 0 capture, bit 1 playback
inline constexpr quint32 kFlagSmpteLevelA = fourCC("smta");
inline constexpr quint32 kFlagFieldFlickerRemoval = fourCC("fdfr");
inline constexpr quint32 kPixelFormatBgra = fourCC("BGRA");

// Field dominance codes.
inline constexpr quint32 kFieldUnknown = 0;
inline constexpr quint32 kFieldLowerFirst = fourCC("lowr");
inline constexpr quint32 kFieldUpperFirst = fourCC("uppr");
inline constexpr quint32 kFieldProgressive = fourCC("prog");
inline constexpr quint32 kFieldProgressiveSegmented = fourCC("psf ");

// One display mode as the driver describes it; the frame rate is timeScale / frameDuration.
struct VideoDisplayMode
{
    std::optional<QString> name; // none when the driver could not give it
    int width = 0;
    int height = 0;
    qint64 frameDuration = 0;
    qint64 timeScale = 0;
    quint32 fieldDominance = 0;
    quint32 displayMode = 0;
    quint32 flags = 0;
};

// A frame in the card's memory, filled by the engine before it is scheduled.
class VideoFrame
{
public:
    virtual ~VideoFrame() = default;
    virtual uchar *bytes() = 0;
    virtual int rowBytes() const = 0;
    virtual int height() const = 0;
};

// The output side of a device.
class VideoOutputPort
{
public:
    virtual ~VideoOutputPort() = default;
    virtual bool disableAudioOutput() = 0;
    // The display modes in the driver's order.
    virtual std::vector<VideoDisplayMode> displayModes() = 0;
    virtual bool enableVideoOutput(quint32 displayMode) = 0;
    virtual bool disableVideoOutput() = 0;
    virtual bool startScheduledPlayback(qint64 startTime, qint64 timeScale, double speed) = 0;
    virtual bool stopScheduledPlayback(qint64 stopTime, qint64 timeScale) = 0;
    // A frame of that geometry and pixel format; nullptr when the driver cannot make one.
    virtual std::unique_ptr<VideoFrame> createVideoFrame(int width, int height, int rowBytes,
                                                         quint32 pixelFormat)
        = 0;
    // Queues the frame for display at displayTime (in timeScale units) for duration.
    virtual bool scheduleVideoFrame(std::unique_ptr<VideoFrame> frame, qint64 displayTime,
                                    qint64 duration, qint64 timeScale)
        = 0;
    // Frames queued and not yet shown; none when the call fails.
    virtual std::optional<quint32> bufferedVideoFrameCount() = 0;
    // The card's playback clock in timeScale units; none while playback does not run.
    virtual std::optional<qint64> scheduledStreamTime(qint64 timeScale) = 0;
};

// One device of the driver.
class VideoDevice
{
public:
    virtual ~VideoDevice() = default;
    virtual std::optional<QString> modelName() = 0;
    // An integer attribute; none when the device has no attributes or the read fails.
    virtual std::optional<qint64> attributeInt(quint32 id) = 0;
    // Sets a configuration flag; false when the device has no configuration or refuses it.
    virtual bool setFlag(quint32 id, bool value) = 0;
    // The device's output; nullptr when it has none. Owned by the device.
    virtual VideoOutputPort *output() = 0;
};

// The driver: its version and its devices one after another.
class VideoOutputDriver
{
public:
    virtual ~VideoOutputDriver() = default;
    // The API version value; none when the driver gives no API information.
    virtual std::optional<qint64> apiVersion() = 0;
    // The next device; nullptr when there are no more.
    virtual std::unique_ptr<VideoDevice> nextDevice() = 0;
};

} // namespace engine
