#pragma once

// The video output cards: the manager that lists the driver's devices able to play video, each
// device with its display modes, the output switched on and off, and frames scheduled on the
// card's own clock. Everything goes through the engine's driver interface (videooutput.h); with
// no driver the manager has no devices and every output operation does nothing. Main thread.

#include "videooutput.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

struct TDecklinkDisplayMode
{
    QString Title; // the mode's name as the driver gives it (empty when it gives none)
    int Width = 0;
    int Height = 0;
    // The frame rate is FrameTimeScale / FrameDuration (60000 / 1001, for example).
    int FrameDuration = 0;
    qint64 FrameTimeScale = 0;
    quint32 FieldDominance = 0;
    quint32 DisplayMode = 0;
    quint8 Flags = 0; // the low byte of the mode's flags
};

class TDecklinkDevice
{
public:
    // Reads the model name, sets SMPTE level A and field flicker removal, turns the audio output
    // off, lists the display modes and chooses 1080 lines at 60000 time scale, progressive, with
    // the fall-backs of the mode choice, as the default mode.
    explicit TDecklinkDevice(std::unique_ptr<engine::VideoDevice> DeckLink);
    // Stops the output.
    ~TDecklinkDevice();
    TDecklinkDevice(const TDecklinkDevice &) = delete;
    TDecklinkDevice &operator=(const TDecklinkDevice &) = delete;

    // The first mode whose title equals Title, letter case ignored; -1 for none.
    int ModeFind(const QString &Title) const;
    // The last listed mode matching height, time scale and field dominance; with Fallback, when
    // none matches, the last matching height and time scale, then height alone, then time scale
    // alone, then field dominance alone, else the first mode. -1 without modes, or without a
    // full match when Fallback is false.
    int ModeFind(int Height, qint64 TimeScale, quint32 FieldDominance, bool Fallback) const;

    // Enables the video output in mode ModeIndex (the current mode when negative) and starts
    // scheduled playback at stream time 0. On air only when both succeed; false otherwise
    // (a failure is logged once until the output starts again).
    bool OutputStart(int ModeIndex);
    // Only when on air: stops playback and disables the output.
    void OutputStop();

    // A frame of the active mode's size, BytesPerPixel x width bytes per row; nullptr without
    // an output, a mode or a frame from the driver.
    std::unique_ptr<engine::VideoFrame> FrameCreate(quint32 PixelFormat, int BytesPerPixel);
    // Schedules the frame for one frame duration at the next slot, which is never earlier than
    // a short preroll ahead of the card's clock: after a pause the frame goes to the card's
    // future, and a slot that had already passed counts as a late frame. A frame the driver
    // refuses counts as dropped. Nothing when off air; false when nothing was scheduled.
    bool FrameOutput(std::unique_ptr<engine::VideoFrame> Frame);

    int ActiveModeIndex() const { return FActiveModeIndex; }
    void SetActiveModeIndex(int Index) { FActiveModeIndex = Index; }
    // A copy of the active mode (an empty record without one).
    TDecklinkDisplayMode ActiveMode() const;
    engine::VideoOutputPort *Output() const { return FOutput; }
    bool OnAir() const { return FOnAir; }
    qint64 DeviceID() const { return FDeviceID; }
    void SetDeviceID(qint64 ID) { FDeviceID = ID; }
    // Frames scheduled since the output started; of them, those whose slot had passed on the
    // card's clock; frames the driver refused to schedule.
    qint64 TotalFrames() const { return FTotalFrames; }
    qint64 LateFrames() const { return FLateFrames; }
    qint64 DroppedFrames() const { return FDroppedFrames; }

    QString Model;
    QList<TDecklinkDisplayMode> Modes; // in the driver's order
    int ModeCount = 0;

private:
    std::unique_ptr<engine::VideoDevice> FDeckLink;
    engine::VideoOutputPort *FOutput = nullptr; // owned by FDeckLink
    qint64 FDeviceID = 0;
    int FActiveModeIndex = -1;
    qint64 FTotalFrames = 0;
    qint64 FLateFrames = 0;
    qint64 FDroppedFrames = 0;
    qint64 FNextTime = 0; // the next frame's display time, in the active mode's time scale
    bool FOnAir = false;
    bool FStartFailureLogged = false;
};

class TDecklinkManager
{
public:
    struct TDecklinkAttributes
    {
        qint64 AttrID = 0; // the device's persistent identifier
        bool VideoPlayback = false;
        bool VideoCapture = false;
    };

    TDecklinkManager();
    // Frees every device (each stops its output) before the driver.
    ~TDecklinkManager();
    TDecklinkManager(const TDecklinkManager &) = delete;
    TDecklinkManager &operator=(const TDecklinkManager &) = delete;

    // Lists the devices of Driver that can play video and selects the first. Driver nullptr, or
    // one without API information: no video output support, no devices.
    void Init(std::unique_ptr<engine::VideoOutputDriver> Driver);
    static TDecklinkAttributes DecklinkAttributesFind(engine::VideoDevice &DeckLink);
    // The first device whose model equals Model, letter case ignored; -1 for none.
    int DeviceFind(const QString &Model) const;
    // "Unknown", "LowerFirst", "Progressive", "Progressive Segmented", "UpperFirst"; empty for
    // other codes.
    static QString TFieldDominance_Title(quint32 Code);

    // The active device's output on (in its current mode) and off; nothing without one.
    void OutputStart();
    void OutputStop();
    bool OnAir() const;

    // Whether a frame push may go to the card: support, an active device with a mode, and
    // (unless HemenVer) at most two frames waiting in its queue, so it never holds more than
    // three.
    bool FrameSendAllowed(bool HemenVer) const;

    int DeviceCount() const { return FDeviceCount; }
    QString Version() const { return FVersion; }
    qint64 VersionNo() const { return FVersionNo; }
    TDecklinkDevice *ActiveDevice() const { return FActiveDevice; }
    int ActiveDeviceIndex() const { return FActiveDeviceIndex; }
    // Selects the device at Index; none when negative or beyond the list.
    void SetActiveDeviceIndex(int Index);

private:
    // Declared first so that it outlives the devices.
    std::unique_ptr<engine::VideoOutputDriver> FDriver;

public:
    bool DecklinkDestegi = false; // a driver answered
    std::vector<std::unique_ptr<TDecklinkDevice>> Devices;

private:
    qint64 FVersionNo = 0;
    QString FVersion;
    int FDeviceCount = 0;
    TDecklinkDevice *FActiveDevice = nullptr;
    int FActiveDeviceIndex = -1;
};

// Fills a BGRA frame of the device's active mode from Bitmap (scaled to the mode's size when it
// differs) and schedules it, starting the output first when it is off air. With Mirror a copy
// mirrored left to right is sent (Bitmap stays as it is); with Flip the rows go bottom-up. False
// when no frame was scheduled.
bool DecklinkSendBitmap(TDecklinkDevice *Device, const QImage &Bitmap, bool Flip, bool Mirror);
