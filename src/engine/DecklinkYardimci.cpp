/*
 * Lists a driver's playback devices and schedules pictures on the card's own clock. The manager
 * owns the driver and the device objects, and points at the active one. A picture goes through
 * DecklinkSendBitmap: it starts the output if needed, gets a frame of the active mode, converts
 * and scales the picture, copies the rows and hands the frame to FrameOutput, which picks the time
 * slot. Slots are counted in the active mode's time scale. FrameSendAllowed is a separate question
 * for the caller; the sending path does not ask it.
 */
#include "DecklinkYardimci.h"

#include "FmxYardimci.h"

#include <common/TProYardimci_Gunluk.h>

#include <functional>

namespace {

// Frames between the card's clock and the earliest slot a new frame may take.
constexpr qint64 kPrerollFrames = 2;
// At most this many frames wait in the card's queue before an unforced push is skipped.
constexpr quint32 kQueueLimit = 2;

TDecklinkDisplayMode ModeRecord(const engine::VideoDisplayMode &Mode)
{
    TDecklinkDisplayMode m;
    m.Title = Mode.name.value_or(QString());
    m.Width = Mode.width;
    m.Height = Mode.height;
    m.FrameDuration = int(Mode.frameDuration);
    m.FrameTimeScale = Mode.timeScale;
    m.FieldDominance = Mode.fieldDominance;
    m.DisplayMode = Mode.displayMode;
    // Bits above the low byte are dropped: 0x103 is stored as 0x03.
    m.Flags = quint8(Mode.flags & 0xFFu);
    return m;
}

// The last mode that satisfies Match; -1 for none.
int LastMatching(const QList<TDecklinkDisplayMode> &Modes,
                 const std::function<bool(const TDecklinkDisplayMode &)> &Match)
{
    // Searches from the end, so the first hit is the last one listed.
    for (qsizetype i = Modes.size() - 1; i >= 0; --i) {
        if (Match(Modes.at(i)))
            return int(i);
    }
    return -1;
}

} // namespace

// TDecklinkDevice -------------------------------------------------------------------------------

TDecklinkDevice::TDecklinkDevice(std::unique_ptr<engine::VideoDevice> DeckLink)
    : FDeckLink(std::move(DeckLink))
{
    if (const auto name = FDeckLink->modelName())
        Model = *name;
    FDeckLink->setFlag(engine::kFlagSmpteLevelA, true);
    FDeckLink->setFlag(engine::kFlagFieldFlickerRemoval, true);
    FOutput = FDeckLink->output();
    // Without an output port the mode list stays empty, the mode choice below gives -1, and
    // OutputStart refuses to run.
    if (FOutput != nullptr) {
        FOutput->disableAudioOutput();
        for (const engine::VideoDisplayMode &mode : FOutput->displayModes())
            Modes.append(ModeRecord(mode));
    }
    ModeCount = int(Modes.size());
    FActiveModeIndex = ModeFind(1080, 60000, engine::kFieldProgressive, true);
}

TDecklinkDevice::~TDecklinkDevice()
{
    // Members are destroyed after this body, so FDeckLink and the port it owns are still alive for
    // the stop.
    OutputStop();
}

int TDecklinkDevice::ModeFind(const QString &Title) const
{
    for (qsizetype i = 0; i < Modes.size(); ++i) {
        if (Modes.at(i).Title.compare(Title, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int TDecklinkDevice::ModeFind(int Height, qint64 TimeScale, quint32 FieldDominance,
                              bool Fallback) const
{
    if (Modes.isEmpty())
        return -1;
    const int tam = LastMatching(Modes, [&](const TDecklinkDisplayMode &m) {
        return m.Height == Height && m.FrameTimeScale == TimeScale
            && m.FieldDominance == FieldDominance;
    });
    if (tam >= 0 || !Fallback)
        return tam;
    // Each pass searches the whole list before the next, looser one begins, so height outweighs
    // time scale. Asked for 1080 at 60000 with only 1080 at 30000 and 720 at 60000 listed, the
    // second pass picks the 1080 mode.
    const std::function<bool(const TDecklinkDisplayMode &)> gecisler[] = {
        [&](const TDecklinkDisplayMode &m) {
            return m.Height == Height && m.FrameTimeScale == TimeScale;
        },
        [&](const TDecklinkDisplayMode &m) { return m.Height == Height; },
        [&](const TDecklinkDisplayMode &m) { return m.FrameTimeScale == TimeScale; },
        [&](const TDecklinkDisplayMode &m) { return m.FieldDominance == FieldDominance; },
    };
    for (const auto &gecis : gecisler) {
        if (const int i = LastMatching(Modes, gecis); i >= 0)
            return i;
    }
    // Nothing in common with the request: the first mode is used, so with Fallback a list that has
    // modes never gives -1.
    return 0;
}

TDecklinkDisplayMode TDecklinkDevice::ActiveMode() const
{
    if (FActiveModeIndex < 0 || FActiveModeIndex >= Modes.size())
        return {};
    return Modes.at(FActiveModeIndex);
}

bool TDecklinkDevice::OutputStart(int ModeIndex)
{
    if (ModeIndex >= 0)
        FActiveModeIndex = ModeIndex;
    if (FActiveModeIndex < 0 || FActiveModeIndex >= Modes.size() || FOutput == nullptr)
        return false;
    // A running output is stopped first, so a start while on air is a restart with the counters
    // and the slot time set back.
    OutputStop();
    const TDecklinkDisplayMode mode = Modes.at(FActiveModeIndex);
    FTotalFrames = 0;
    FLateFrames = 0;
    FDroppedFrames = 0;
    // The first slot is one frame after stream time 0; FrameOutput moves it further ahead when the
    // preroll asks for that.
    FNextTime = mode.FrameDuration;
    QString hata;
    if (!FOutput->enableVideoOutput(mode.DisplayMode)) {
        hata = QStringLiteral("cannot enable");
    } else if (!FOutput->startScheduledPlayback(0, mode.FrameTimeScale, 1.0)) {
        // FOnAir is still false here, so OutputStop would do nothing; the output just enabled has
        // to be switched off on the spot.
        FOutput->disableVideoOutput();
        hata = QStringLiteral("cannot start playback of");
    }
    if (!hata.isEmpty()) {
        // Every push tries again; one log line per run of failures.
        if (!FStartFailureLogged)
            (void)TProYardimci::GunlukYaz(
                QStringLiteral("Video output %1: %2 mode %3").arg(Model, hata, mode.Title));
        FStartFailureLogged = true;
        return false;
    }
    FStartFailureLogged = false;
    FOnAir = true;
    return true;
}

void TDecklinkDevice::OutputStop()
{
    // FOnAir becomes true only after OutputStart has found a port and started it, which is why
    // FOutput is used below without a null check.
    if (!FOnAir)
        return;
    FOutput->stopScheduledPlayback(0, ActiveMode().FrameTimeScale);
    FOutput->disableVideoOutput();
    FOnAir = false;
}

std::unique_ptr<engine::VideoFrame> TDecklinkDevice::FrameCreate(quint32 PixelFormat,
                                                                 int BytesPerPixel)
{
    const TDecklinkDisplayMode mode = ActiveMode();
    if (FOutput == nullptr || mode.Width <= 0 || mode.Height <= 0)
        return nullptr;
    return FOutput->createVideoFrame(mode.Width, mode.Height, BytesPerPixel * mode.Width,
                                     PixelFormat);
}

bool TDecklinkDevice::FrameOutput(std::unique_ptr<engine::VideoFrame> Frame)
{
    // A frame that arrives off air is freed without being counted as dropped.
    if (!FOnAir || Frame == nullptr)
        return false;
    const TDecklinkDisplayMode mode = ActiveMode();
    const qint64 sure = mode.FrameDuration;
    // A mode without a frame duration would lead to a division by zero in the slot calculation
    // below.
    if (sure <= 0) {
        ++FDroppedFrames;
        return false;
    }
    // When the card gives no clock reading, the slot simply follows the previous one.
    if (const auto simdi = FOutput->scheduledStreamTime(mode.FrameTimeScale)) {
        // Rounds the clock down to a whole frame and adds the preroll. With a duration of 1001 and
        // the clock at 5500, that is (5 + 2) x 1001 = 7007. A planned slot of 5005 has passed, so
        // it counts as late and moves to 7007; one of 6006 moves too but is not late.
        const qint64 enErken = (*simdi / sure + kPrerollFrames) * sure;
        if (FNextTime < enErken) {
            if (FNextTime <= *simdi)
                ++FLateFrames;
            FNextTime = enErken;
        }
    }
    if (!FOutput->scheduleVideoFrame(std::move(Frame), FNextTime, sure, mode.FrameTimeScale)) {
        // FNextTime is not advanced, so the next frame tries for the same slot.
        ++FDroppedFrames;
        return false;
    }
    ++FTotalFrames;
    FNextTime += sure;
    return true;
}

// TDecklinkManager ------------------------------------------------------------------------------

TDecklinkManager::TDecklinkManager() = default;

TDecklinkManager::~TDecklinkManager()
{
    // The active pointer refers to an object in Devices, so it is cleared before the list is
    // emptied.
    FActiveDevice = nullptr;
    Devices.clear();
}

void TDecklinkManager::Init(std::unique_ptr<engine::VideoOutputDriver> Driver)
{
    // The order matters when Init runs again: first the active pointer is cleared, then the
    // devices go and stop their outputs, and only then does the assignment free the old driver
    // they came from.
    SetActiveDeviceIndex(-1);
    DecklinkDestegi = false;
    FDeviceCount = 0;
    Devices.clear();
    FDriver = std::move(Driver);
    if (FDriver == nullptr)
        return;
    const auto surum = FDriver->apiVersion();
    if (!surum)
        return;
    FVersionNo = *surum;
    // One byte for each part, from the top: 0x0C040100 reads as "12.4.1". The lowest byte is left
    // out of the text but stays in FVersionNo.
    FVersion = QStringLiteral("%1.%2.%3")
                   .arg((FVersionNo >> 24) & 0xFF)
                   .arg((FVersionNo >> 16) & 0xFF)
                   .arg((FVersionNo >> 8) & 0xFF);
    DecklinkDestegi = true;
    while (std::unique_ptr<engine::VideoDevice> cihaz = FDriver->nextDevice()) {
        // The attributes are read before the device is moved into its wrapper, as cihaz is null
        // afterwards. A device that cannot play video is freed at the end of its round.
        const TDecklinkAttributes ozellik = DecklinkAttributesFind(*cihaz);
        if (!ozellik.VideoPlayback)
            continue;
        auto aygit = std::make_unique<TDecklinkDevice>(std::move(cihaz));
        aygit->SetDeviceID(ozellik.AttrID);
        Devices.push_back(std::move(aygit));
        ++FDeviceCount;
    }
    if (FDeviceCount > 0)
        SetActiveDeviceIndex(0);
}

TDecklinkManager::TDecklinkAttributes
TDecklinkManager::DecklinkAttributesFind(engine::VideoDevice &DeckLink)
{
    TDecklinkAttributes a;
    a.AttrID = DeckLink.attributeInt(engine::kAttrPersistentId).value_or(0);
    if (const auto vios = DeckLink.attributeInt(engine::kAttrVideoIoSupport)) {
        // Bit 1 stands for playback and bit 0 for capture, so 3 means both. Without the attribute
        // both stay false, and Init leaves the device out.
        a.VideoPlayback = (*vios & 2) != 0;
        a.VideoCapture = (*vios & 1) != 0;
    }
    return a;
}

int TDecklinkManager::DeviceFind(const QString &Model) const
{
    for (size_t i = 0; i < Devices.size(); ++i) {
        if (Devices[i]->Model.compare(Model, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

QString TDecklinkManager::TFieldDominance_Title(quint32 Code)
{
    switch (Code) {
    case engine::kFieldUnknown:
        return QStringLiteral("Unknown");
    case engine::kFieldLowerFirst:
        return QStringLiteral("LowerFirst");
    case engine::kFieldProgressive:
        return QStringLiteral("Progressive");
    case engine::kFieldProgressiveSegmented:
        return QStringLiteral("Progressive Segmented");
    case engine::kFieldUpperFirst:
        return QStringLiteral("UpperFirst");
    default:
        return {};
    }
}

void TDecklinkManager::OutputStart()
{
    if (FActiveDevice != nullptr)
        FActiveDevice->OutputStart(-1);
}

void TDecklinkManager::OutputStop()
{
    if (FActiveDevice != nullptr)
        FActiveDevice->OutputStop();
}

bool TDecklinkManager::OnAir() const
{
    return FActiveDevice != nullptr && FActiveDevice->OnAir();
}

bool TDecklinkManager::FrameSendAllowed(bool HemenVer) const
{
    if (!DecklinkDestegi || FActiveDevice == nullptr || FActiveDevice->ActiveModeIndex() < 0)
        return false;
    // HemenVer skips only the queue limit; the checks above still apply.
    if (HemenVer)
        return true;
    // A missing port or an unreadable count is taken as an empty queue, so it does not hold back
    // the push.
    quint32 n = 0;
    if (FActiveDevice->Output() != nullptr)
        n = FActiveDevice->Output()->bufferedVideoFrameCount().value_or(0);
    return n <= kQueueLimit;
}

void TDecklinkManager::SetActiveDeviceIndex(int Index)
{
    // The index is stored as given, even when it is out of range; FActiveDevice is what tells
    // whether a device is selected.
    FActiveDeviceIndex = Index;
    FActiveDevice
        = Index >= 0 && size_t(Index) < Devices.size() ? Devices[size_t(Index)].get() : nullptr;
}

// Frames ----------------------------------------------------------------------------------------

bool DecklinkSendBitmap(TDecklinkDevice *Device, const QImage &Bitmap, bool Flip, bool Mirror)
{
    if (Device == nullptr)
        return false;
    // -1 keeps the mode already chosen. The output must be started before FrameOutput, which
    // refuses frames while off air.
    if (!Device->OnAir() && !Device->OutputStart(-1))
        return false;
    std::unique_ptr<engine::VideoFrame> kare = Device->FrameCreate(engine::kPixelFormatBgra, 4);
    if (kare == nullptr)
        return false;
    const TDecklinkDisplayMode mode = Device->ActiveMode();
    const QSize boyut(mode.Width, mode.Height);
    // The frame's pixels are 32-bit BGRA in memory, as Qt's 32-bit formats are on this platform.
    QImage resim = Bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (resim.size() != boyut)
        resim = resim.scaled(boyut, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (Mirror)
        resim = resim.mirrored(true, false);
    // The copy writes rows back to back, so both row lengths must agree (1920 pixels x 4 = 7680
    // bytes) and the frame needs at least as many rows; otherwise the picture would shear or run
    // past the buffer. A null Bitmap also ends here.
    if (resim.isNull() || kare->rowBytes() != resim.bytesPerLine()
        || kare->height() < resim.height())
        return false;
    CopyBitmapRows(resim, kare->bytes(), Flip, int(resim.bytesPerLine()));
    return Device->FrameOutput(std::move(kare));
}
