/*
 * Runs the prompter's main window: studio commands, keys, mouse, remote controls and jog devices
 * steer the scrolling, and the result goes to the window and to a video output card. FMotion holds
 * speed and position and calls back into the window through moveBlock, sendFrame, refreshPages,
 * runStarting and setCursorHidden, while FKayanBelgeYonetim supplies the laid-out script and its
 * pictures. Window and output both start from Sahne(), so they describe the same state and differ
 * just in size, flip and surroundings. A new text, style or frame size takes effect when
 * IsaretciAyarla lays the script out, which needs the motion and the document to exist already.
 */
#include "TQNEngine.h"

#include "DecklinkYardimci.h"
#include "TAyarEkran.h"
#include "TAyarEngine.h"
#include "TEylem.h"
#include "TKayanBelgeYonetim.h"
#include "commandserver.h"
#include "frameticker.h"
#include "glpresenter.h"
#include "motionclock.h"
#include "spotbox.h"
#include "windowcommandtarget.h"

#include <common/TProYardimci_Dil.h>
#include <common/TProYardimci_Gunluk.h>
#include <common/widgethelpers.h>
#include <remote/JogContourYardimci.h>
#include <remote/TJogContour.h>
#include <remote/TKumandaMesaj.h>
#include <remote/TKumandaYonetim.h>
#include <remote/statuselements.h>
#include <tessaris/localipc.h>
#include <tessaris/virtualkeys.h>
#include <tessaris/x11windows.h>

#include <QApplication>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThreadPool>
#include <QToolButton>
#include <QWindow>

#include <sys/resource.h>

#include <cerrno>
#include <cstring>

namespace {

// Set by the constructor, so the window built last is the one Aktif() returns; null before the
// first and after that window is destroyed.
TQNEngine *g_aktif = nullptr;

constexpr int kMenuBtnBoyut = 81;
constexpr int kMenuBtnKenar = 16;
constexpr int kMenuBtnAlt = 19;
// The nice value of "above normal" priority.
constexpr int kYuksekOncelik = -5;

// A gear for the settings button, in ivory.
QIcon CarkIkon()
{
    // Drawn around the pixmap's centre: after the translation (0, 0) is pixel (33, 33), which lets
    // the teeth be made by rotation alone.
    QPixmap resim(66, 66);
    resim.fill(Qt::transparent);
    QPainter p(&resim);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(33, 33);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xFF, 0xF0));
    // Eight teeth at 45 degrees close the full circle. Each reaches from radius 31 in to radius
    // 17, so it overlaps the ring of outer radius 22 and no gap shows between them.
    for (int i = 0; i < 8; ++i) {
        p.drawRect(QRectF(-5, -31, 10, 14));
        p.rotate(45);
    }
    // Both circles go into one path because its default odd-even fill leaves the inner one, of
    // radius 9, unpainted; as two separate ellipses the hole would be filled.
    QPainterPath halka;
    halka.addEllipse(QPointF(0, 0), 22, 22);
    halka.addEllipse(QPointF(0, 0), 9, 9);
    p.drawPath(halka);
    return QIcon(resim);
}

// The result of the write is dropped on purpose: a log line that cannot be written must not stop
// what the engine is doing.
void Gunluk(const QString &Mesaj)
{
    (void)TProYardimci::GunlukYaz(Mesaj);
}

} // namespace

TQNEngine::TQNEngine(TAyarEngine &Ayar, Kanallar Kanal, engine::MotionClock *MotionClock,
                     engine::SpotClock *SpotClock,
                     std::unique_ptr<engine::VideoOutputDriver> VideoDriver)
    : QWidget(nullptr)
    , FAyar(Ayar)
    , FKanal(std::move(Kanal))
    , FTicker(new engine::FrameTicker(this))
    , MenuBtn(new QToolButton(this))
{
    g_aktif = this;
    // A caller may pass its own clocks; for a null one the window makes and owns the real one. A
    // clock passed in stays the caller's and is used by reference, so it has to outlive the
    // window.
    if (MotionClock == nullptr) {
        FKendiMotionClock = std::make_unique<engine::ElapsedMotionClock>();
        MotionClock = FKendiMotionClock.get();
    }
    if (SpotClock == nullptr) {
        FKendiSpotClock = std::make_unique<engine::SystemSpotClock>();
        SpotClock = FKendiSpotClock.get();
    }
    engine::ScrollTarget &hedef = *this;
    FMotion = std::make_unique<engine::ScrollMotion>(hedef, FAyar, *MotionClock, *FTicker);
    FSpot = new engine::SpotBox(*SpotClock, this);
    connect(FSpot, &engine::SpotBox::changed, this, &TQNEngine::DoSpotGuncellendi);

    setWindowTitle(QStringLiteral("Quillon Engine"));
    setObjectName(QStringLiteral("QNEngine"));
    setMinimumSize(600, 400);
    resize(1960, 1004);
    // Qt no longer clears the background before paintEvent, so the painting has to cover the whole
    // exposed region itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);

    MenuBtn->setFixedSize(kMenuBtnBoyut, kMenuBtnBoyut);
    MenuBtn->setIcon(CarkIkon());
    MenuBtn->setIconSize(QSize(66, 66));
    MenuBtn->setAutoRaise(true);
    // Without this a click on the button would take the keyboard focus, and the prompter keys
    // would no longer arrive in keyPressEvent.
    MenuBtn->setFocusPolicy(Qt::NoFocus);
    MenuBtn->setAccessibleName(QStringLiteral("Settings"));
    auto *opaklik = new QGraphicsOpacityEffect(MenuBtn);
    opaklik->setOpacity(0.5);
    MenuBtn->setGraphicsEffect(opaklik);
    connect(MenuBtn, &QToolButton::clicked, this, [] { TEylem::EkranAyarAc(); });
    // One settings window at a time: a request while it is open brings it forward.
    connect(this, &TQNEngine::AyarPenceresiIstendi, this,
            [this] { OpenEngineSettingsDialog(*this); });

    // Comes after the motion and the spot box: the set-up inside reads and sets the scroll
    // position through FMotion. The window class follows it because FormCreate may still change
    // the screen.
    FormCreate(std::move(VideoDriver));
    PencereSinifiAyarla();
}

// The studio finds the engine window by its class name and title. A window moved to another X
// screen is created anew, so the class is set again after each move.
void TQNEngine::PencereSinifiAyarla()
{
    // The window class is an X11 property, so other platform plugins are left alone. The call to
    // winId() below creates the native window if there is none yet.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto sinif
        = tessaris::setX11WindowClass(tessaris::X11Window(winId()), "quillonengine", "FMTQNEngine");
    if (!sinif)
        Gunluk(QStringLiteral("Engine window class: ") + sinif.error());
}

TQNEngine::~TQNEngine()
{
    Gunluk(QStringLiteral("Engine Destroy"));
    // No studio command reaches the parts freed below.
    delete FSunucu;
    FSunucu = nullptr;
    // The motion goes before the document: moveBlock and refreshPages use FKayanBelgeYonetim
    // without a null check, so a late scroll step would otherwise reach a deleted object.
    FMotion->shutdown();
    FMotion.reset();
    // Deleted by hand although it is a child of the window: Qt would free children after the
    // members are gone. A deleted child leaves its parent's list, so it is not freed twice.
    delete FKayanBelgeYonetim;
    FKayanBelgeYonetim = nullptr;
    delete JogContour;
    JogContour = nullptr;
    Gunluk(QStringLiteral("Engine Destroyed"));
    // A newer window may have taken the place already; its pointer must survive the end of this
    // one.
    if (g_aktif == this)
        g_aktif = nullptr;
}

void TQNEngine::StudioyaBildir(int Mesaj)
{
    tessaris::StudioChannel::postNotice(
        Mesaj, FKanal.Studio.isEmpty() ? tessaris::StudioChannel::defaultName() : FKanal.Studio);
}

TQNEngine *TQNEngine::Aktif()
{
    return g_aktif;
}

// The setting counts displays from 1, the result from 0; a setting of 0 or less means the second
// display. With three displays, setting 0 gives min(3, 2) - 1 = 1 and setting 5 gives 2; with one
// display the result is 0. No display at all also gives 0, so the caller still compares it with
// the list size.
int TQNEngine::BaslangicEkrani(int EkranSayisi, int PromptEkranSira)
{
    const int n = qMin(EkranSayisi, PromptEkranSira > 0 ? PromptEkranSira : 2);
    return qMax(n - 1, 0);
}

// The order matters: the priority is set before threads are started, the frame size and the
// document exist before the first layout, and the server starts when there is a script and a
// motion for its commands to act on.
void TQNEngine::FormCreate(std::unique_ptr<engine::VideoOutputDriver> VideoDriver)
{
    ProsesOncelikAyarla();
    Gunluk(QStringLiteral("********************************"));
    Gunluk(QStringLiteral("Engine Create"));

    QString neden;
    // Exactly one way of drawing is set up: either FSunum exists and paces the ticker, or
    // FBantRessamlari exists for paintEvent. Other methods test FSunum to tell which.
    if (engine::GlPresenter::available(&neden)) {
        FSunum = new engine::GlPresenter([this] { return PencereSahne(); }, this);
        FSunum->setGeometry(rect());
        // The presenter is a later sibling covering the whole window, so without this it would
        // hide the settings button.
        MenuBtn->raise();
        FTicker->setPacer(FSunum);
    } else {
        Gunluk(QStringLiteral("Engine display: ") + neden
               + QStringLiteral("; the window is drawn by the raster painter"));
        FBantRessamlari = std::make_unique<QThreadPool>();
        FBantRessamlari->setMaxThreadCount(qMax(1, engine::windowPaintThreads() - 1));
        // A negative timeout keeps idle threads alive, so that painting after a pause does not
        // have to start them again.
        FBantRessamlari->setExpiryTimeout(-1);
    }

    const QList<QScreen *> ekranlar = QGuiApplication::screens();
    const int ekran = BaslangicEkrani(int(ekranlar.size()), FAyar.PromptEkranSira);
    if (ekran < ekranlar.size())
        setScreen(ekranlar.at(ekran));
    if (const auto yer = PlaceFormOnDisplay(this, ekran); !yer)
        Gunluk(QStringLiteral("Engine display: ") + yer.error());

    if (const auto dil = TProYardimci::DilYukle(FAyar.AktifDil); !dil)
        Gunluk(QStringLiteral("Engine language: ") + dil.error());
    MenuBtn->setToolTip(
        TProYardimci::Dil(QStringLiteral("Engine.Settings_Settings"), QStringLiteral("Settings"))
        + QStringLiteral("..."));

    Gunluk(QStringLiteral("Engine Create: Decklink Manager Init"));
    FDecklinkManager = std::make_unique<TDecklinkManager>();
    FDecklinkManager->Init(std::move(VideoDriver));
    FDecklinkManager->SetActiveDeviceIndex(FDecklinkManager->DeviceFind(FAyar.CikisKart));
    if (TDecklinkDevice *cihaz = FDecklinkManager->ActiveDevice())
        cihaz->SetActiveModeIndex(cihaz->ModeFind(FAyar.CikisMod));
    Gunluk(QStringLiteral("Engine Create: Decklink Manager OK"));
    // The frame is left out of the window just when an output device is there to show it and the
    // settings ask for it to be hidden.
    FCerceveGorunur = FDecklinkManager->ActiveDevice() == nullptr || !FAyar.YayinCikistaEkranGizle;

    // Has to exist before YayinCikisHazirla, which sets its mirror and width and lays it out.
    FKayanBelgeYonetim = new TKayanBelgeYonetim(this);
    connect(FKayanBelgeYonetim, &TKayanBelgeYonetim::SayfaHazir, this, &TQNEngine::EkranYenile);
    YayinCikisHazirla();

    Gunluk(QStringLiteral("Engine Create: Server Socket"));
    SunucuBaslat();

    Gunluk(QStringLiteral("Engine Create: Controller Devices"));
    FKumandaYonetim = new TKumandaYonetim(this);
    connect(FKumandaYonetim, &TKumandaYonetim::OnKumandaOkundu, this,
            [this](TKumanda *Sender) { KumandaYonetim_OnKumandaOkundu(Sender->KumandaMesaj); });

    if (IsContourSupportInstalled()) {
        Gunluk(QStringLiteral("Engine Create: Jog Contour Device"));
        JogContour = new TJogContour(this);
        connect(JogContour, &TJogContour::OnJog, this,
                [this](int Deger, TJogContourCihaz) { JogContour_OnJog(Deger); });
        connect(JogContour, &TJogContour::OnJogFark, this,
                [this](int Deger, TJogContourCihaz) { JogContour_OnJogFark(Deger); });
        connect(JogContour, &TJogContour::OnJogButon, this,
                [this](int Deger, TJogContourCihaz) { JogContour_OnJogButon(Deger); });
    }

    // Sent last, when the set-up is complete. A studio therefore hears the listening notice, if
    // the port could be bound, before this one.
    StudioyaBildir(tessaris::EngineMsgCreated);
}

// The command server listens on the settings' port on every interface. A port that cannot be
// bound leaves the engine without a server (keys, mouse and jog devices still work) and the
// studio hears no 20.
void TQNEngine::SunucuBaslat()
{
    FKomutHedef = std::make_unique<engine::WindowCommandTarget>(*this);
    FSunucu = new engine::CommandServer(FAyar, *FKomutHedef, {}, this);
    if (const auto dinle = FSunucu->listen(); !dinle) {
        Gunluk(QStringLiteral("Engine server: ") + dinle.error());
        return;
    }
    StudioyaBildir(tessaris::EngineMsgListening);
}

void TQNEngine::ProsesOncelikAyarla()
{
    // Id 0 in setpriority means the caller. A negative nice value usually needs a privilege; when
    // it is refused, the engine logs that and runs on at the priority it has.
    const int nice = FAyar.PromptPerformansYuksek ? kYuksekOncelik : 0;
    if (setpriority(PRIO_PROCESS, 0, nice) != 0) {
        // Taken at once, since building the log text may itself change errno.
        const int hata = errno;
        Gunluk(QStringLiteral("Engine priority %1: %2")
                   .arg(nice)
                   .arg(QString::fromLocal8Bit(std::strerror(hata))));
    }
}

void TQNEngine::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for example when the window is restored
    // after being minimised. FGosterildi also keeps the hide and show of a move to another display
    // from repeating the first-show work.
    if (!event->spontaneous() && !FGosterildi) {
        FGosterildi = true;
        Gunluk(QStringLiteral("Engine Show"));
        FKumandaYonetim->Guncelle();
        DecklinkVer(false);
    }
}

void TQNEngine::closeEvent(QCloseEvent *event)
{
    // A window can receive more than one close event; the studio notice, the saving and the
    // shutdown happen for the first one, while the event is accepted each time.
    if (!FKapandi) {
        FKapandi = true;
        StudioyaBildir(tessaris::EngineMsgClosing);
        Gunluk(QStringLiteral("Engine Close"));
        // Settings that cannot be saved are reported but do not keep the window open.
        if (const auto kayit = FAyar.AyarlariKaydet(); !kayit)
            TProYardimci::HataYaz(QStringLiteral("Engine settings not saved: ") + kayit.error());
        // From here on no studio line is carried out.
        FSunucu->close();
        FMotion->shutdown();
        FSpot->setTimerRunning(false);
        PrompterDurdur();
        Gunluk(QStringLiteral("Engine Closed"));
    }
    event->accept();
}

void TQNEngine::OneGetir()
{
    Gunluk(QStringLiteral("Engine Activate"));
    // A full-screen window is just shown, since showMaximized would take it out of full screen.
    if (!TamEkran())
        showMaximized();
    else
        show();
    raise();
    activateWindow();
}

// Motion ----------------------------------------------------------------------------------------

double TQNEngine::PrompterHiz() const
{
    return FMotion->speed();
}

void TQNEngine::SetPrompterHiz(double Hiz)
{
    FMotion->setSpeed(Hiz);
}

double TQNEngine::PrompterKonum() const
{
    return FMotion->position();
}

void TQNEngine::SetPrompterKonum(double Konum)
{
    FMotion->setPosition(Konum);
}

double TQNEngine::PrompterKonumOran() const
{
    return FMotion->percent();
}

bool TQNEngine::PrompterAktif() const
{
    return FMotion->isActive();
}

void TQNEngine::PrompterBaslat()
{
    FMotion->start();
}

void TQNEngine::PrompterDurdur()
{
    FMotion->stop();
}

void TQNEngine::SayfaBasaGit()
{
    FMotion->goToStart();
}

void TQNEngine::SayfaSonaGit()
{
    FMotion->goToEnd();
}

bool TQNEngine::SayfaBastami() const
{
    return FMotion->isAtStart();
}

bool TQNEngine::SayfaSondami() const
{
    return FMotion->isAtEnd();
}

// Scrolling is measured in rows of the output frame, not in window pixels. Resizing the window
// changes the scale at which the frame is shown and leaves the scroll position as it is.
double TQNEngine::frameHeight() const
{
    return FCerceveBoyut.height();
}

double TQNEngine::blockHeight() const
{
    // The motion is built before the document, so until FormCreate has made one the script counts
    // as having no height.
    return FKayanBelgeYonetim != nullptr ? FKayanBelgeYonetim->BlokYukseklik() : 0;
}

bool TQNEngine::isShown() const
{
    return isVisible();
}

void TQNEngine::moveBlock(double y)
{
    // The block's top stands at y within the frame, so the row at the frame's top edge is -y. With
    // y = -2000 and a frame height of 1080, rows 2000 to 3080 are in view. Pictures are dropped
    // here just when the active page range changed, not at each step.
    if (FKayanBelgeYonetim->SetGorunenAlan(-y, FCerceveBoyut.height() - y))
        FKayanBelgeYonetim->AktifOlmayanResimleriSil();
    EkranYenile();
}

void TQNEngine::sendFrame(bool runEnded)
{
    EkranYenile();
    DecklinkVer(runEnded);
}

void TQNEngine::refreshPages(bool)
{
    // The flag makes no difference here: a strip that has its picture needs no new one, so asking
    // for the lacking ones is enough.
    FKayanBelgeYonetim->AktifResimleriOlustur();
}

void TQNEngine::runStarting()
{
    // The settings button would stand over moving text; the left mouse button brings it back when
    // it stops the run. A blank screen is left too, or the text would scroll unseen behind it.
    MenuBtn->hide();
    BosEkranCik();
}

void TQNEngine::setCursorHidden(bool hidden)
{
    if (hidden)
        setCursor(Qt::BlankCursor);
    else
        unsetCursor();
}

// Script and pointer ----------------------------------------------------------------------------

void TQNEngine::BelgeMetinUygula(const QString &Html)
{
    // Stores the text without laying it out. It shows after the next DoBelgeDegisti, as run by
    // IsaretciAyarla, so a text and a style arriving together need one layout instead of two.
    FKayanBelgeYonetim->BelgeMetinUygula(Html);
}

void TQNEngine::BelgeStilUygula(const QString &Stil)
{
    FKayanBelgeYonetim->BelgeStilUygula(Stil);
}

void TQNEngine::IsaretciAyarla()
{
    // The steps depend on each other: the pointer layout yields the text width, the width has to
    // be known before the script is laid out, and the layout gives the block height that the
    // position relates to.
    FIsaretci = engine::pointerLayout(FAyar, FCerceveBoyut);
    FKayanBelgeYonetim->CerceveHazirla(FIsaretci.layoutWidth);
    FKayanBelgeYonetim->DoBelgeDegisti();
    // Setting the position to its own value is no idle step: the layout may have changed the block
    // height, so the motion is given the position again.
    SetPrompterKonum(PrompterKonum());
    EkranYenile();
}

void TQNEngine::IsaretciOkOnizle(double Konum)
{
    // Konum is a percentage of the arrow's free travel, the frame height less the arrow's own
    // height: 0 puts it at the top edge, and 100 puts its bottom edge on the frame's. The settings
    // stay untouched, so the next IsaretciAyarla replaces this preview.
    FIsaretci.arrow.moveTop(Konum / 100.0 * (FCerceveBoyut.height() - engine::kArrowHeight));
    EkranYenile();
}

void TQNEngine::IsaretciBarOnizle(double Merkez, double Aralik, double Opaklik)
{
    FIsaretci.barCenter = Merkez;
    FIsaretci.barGap = Aralik;
    FIsaretci.barOpacity = Opaklik;
    EkranYenile();
}

void TQNEngine::SetCerceveGorunur(bool Gorunur)
{
    FCerceveGorunur = Gorunur;
    EkranYenile();
}

void TQNEngine::YayinCikisHazirla()
{
    FCerceveBoyut = QSizeF(FAyar.YayinCerceveGenislik, FAyar.YayinCerceveYukseklik);
    // A frame without width or height falls back to 1920 x 1080. Later code divides by both sides
    // when it scales the output picture, so neither may be zero.
    if (FCerceveBoyut.isEmpty())
        FCerceveBoyut = QSizeF(1920, 1080);
    // Set before the layout, so that the pictures asked for by it are painted in the right
    // direction straight away.
    FKayanBelgeYonetim->SetAynali(FAyar.YayinEkranMirror);
    IsaretciAyarla();
    // The frame's proportions may have changed, so its place within the window is fitted anew
    // although the window kept its size.
    FormResize();
}

void TQNEngine::SetZeminRenk(QRgb Renk)
{
    FZeminRenk = Renk;
    EkranYenile();
    YayinGoruntuYenile();
}

// A change no scroll step shows reaches the video output at once: the output picture is painted
// again even within its 10 ms, which may have begun with the change's own command (a script push
// followed by its page colour).
void TQNEngine::YayinGoruntuYenile()
{
    // The mark outlives a refused frame: if DecklinkVer may not send now, it stays set and the
    // next RenderOutputPicture paints whatever the interval says.
    FYayinGoruntuEski = true;
    DecklinkVer(false);
}

// Spot box --------------------------------------------------------------------------------------

void TQNEngine::SpotGosterGizle()
{
    FSpot->toggle();
}

void TQNEngine::DoSpotGuncellendi()
{
    EkranYenile();
    // While the text scrolls every step sends the frame anyway.
    if (PrompterHiz() == 0)
        DecklinkVer(true);
}

// Blank screen ----------------------------------------------------------------------------------

void TQNEngine::BosEkranYukle()
{
    const QString dizin = FAyar.DizinProgram + QStringLiteral("Material/Blank Screen/");
    QString yol = dizin + FAyar.PromptBosEkran + QStringLiteral(".png");
    if (!QFileInfo(yol).isFile())
        yol = dizin + QStringLiteral("Black.png");
    QImage resim;
    if (!resim.load(yol)) {
        // Without its picture the screen still goes blank: solid black.
        Gunluk(QStringLiteral("Engine blank screen: cannot read ") + yol);
        resim = QImage(1, 1, QImage::Format_RGB32);
        resim.fill(Qt::black);
    }
    FBosEkranResim = resim;
    FBosEkranYuklu = true;
    EkranYenile();
}

void TQNEngine::BosEkranGir()
{
    PrompterDurdur();
    if (!FBosEkranYuklu)
        BosEkranYukle();
    FBosEkranGorunur = true;
    EkranYenile();
    // The video output shows it too, also when the text stands still and no step sends a frame.
    YayinGoruntuYenile();
}

void TQNEngine::BosEkranCik()
{
    // This runs at the start of each scroll run, so without a blank screen it must cost nothing.
    // With one, IsaretciAyarla below brings the layout up to date and repaints the window.
    if (!FBosEkranGorunur)
        return;
    FBosEkranGorunur = false;
    IsaretciAyarla();
}

bool TQNEngine::MenuBtnGorunur() const
{
    // Asks about the button's own state, not isVisible(), which would also be false while the
    // window around it is hidden.
    return !MenuBtn->isHidden();
}

void TQNEngine::MenuBtnGoster()
{
    MenuBtn->show();
}

// Status and picture ----------------------------------------------------------------------------

engine::StatusSnapshot TQNEngine::Durum() const
{
    engine::StatusSnapshot d;
    d.speed = PrompterHiz();
    d.positionPercent = PrompterKonumOran();
    d.activeStory = FKayanBelgeYonetim->KonumGorunenBaslikKodGetir();
    d.frameHeight = FCerceveBoyut.height();
    d.blockHeight = blockHeight();
    // The position is the block's top and falls below zero as the text moves up; the status
    // reports the row at the frame's top instead, so -2000 is sent as 2000.
    d.scrollOffset = -PrompterKonum();
    if (FKumandaYonetim != nullptr)
        d.deviceElements = remote::statusElements(*FKumandaYonetim, KumandaTickCount());
    return d;
}

void TQNEngine::RenderOutputPicture(bool Zorla)
{
    constexpr quint32 kEnAzAralik = 10; // milliseconds
    const quint32 simdi = KumandaTickCount();
    // The picture is reused when it is under 10 ms old and not marked stale. Zorla overrides this
    // just while there is no picture at all. The unsigned difference stays right when the counter
    // wraps: from 4294967293 to 3 it gives 6.
    if (!FYayinGoruntuEski && (!Zorla || !FYayinGoruntu.isNull())
        && simdi - FYayinGoruntuZaman < kEnAzAralik)
        return;
    FYayinGoruntuZaman = simdi;
    FYayinGoruntuEski = false;
    QSize boyut = FCerceveBoyut.toSize();
    // On air the picture takes the size of the card's mode; off air, or when the mode names no
    // size, it keeps the frame's.
    if (FDecklinkManager != nullptr && FDecklinkManager->OnAir()) {
        const TDecklinkDisplayMode mod = FDecklinkManager->ActiveDevice()->ActiveMode();
        if (mod.Width > 0 && mod.Height > 0)
            boyut = QSize(mod.Width, mod.Height);
    }
    // A picture still shared with a worker making a studio's picture is left to it: a new one
    // costs less than copying pixels that are painted over at once.
    if (FYayinGoruntu.size() != boyut || !FYayinGoruntu.isDetached())
        FYayinGoruntu = QImage(boyut, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels and a reused one the previous picture, so both are
    // cleared before painting.
    FYayinGoruntu.fill(Qt::transparent);
    engine::Scene sahne = Sahne();
    // The display flip turns the window's picture only; the output shows the display mirror.
    sahne.flip = false;
    QPainter p(&FYayinGoruntu);
    // The scene is described in frame units, and each axis is scaled on its own. A 1920 x 1080
    // frame in a 1280 x 720 mode is scaled by 2/3 both ways; in 720 x 576 by 0.375 across and
    // 0.533 down, filling the picture without borders.
    p.scale(boyut.width() / FCerceveBoyut.width(), boyut.height() / FCerceveBoyut.height());
    engine::paintScene(p, sahne, FKayanBelgeYonetim);
}

void TQNEngine::DecklinkVer(bool HemenVer)
{
    // Asked before painting, so no picture is made for a frame that will not be sent. The device's
    // flip and mirror are passed along with the picture and are separate from the display mirror
    // painted into it.
    if (FDecklinkManager == nullptr || !FDecklinkManager->FrameSendAllowed(HemenVer))
        return;
    RenderOutputPicture(true);
    DecklinkSendBitmap(FDecklinkManager->ActiveDevice(), FYayinGoruntu, FAyar.YayinCihazFlip,
                       FAyar.YayinCihazMirror);
}

engine::Scene TQNEngine::Sahne() const
{
    engine::Scene s;
    s.frameSize = FCerceveBoyut;
    // fromRgba keeps the alpha of the page colour, which the plain QColor constructor from a QRgb
    // would replace with opaque.
    s.pageColour = QColor::fromRgba(FZeminRenk);
    s.blockY = PrompterKonum();
    // Script and blank picture exclude each other: both flags come from FBosEkranGorunur.
    s.blockShown = !FBosEkranGorunur;
    s.pointer = FIsaretci;
    s.blankShown = FBosEkranGorunur;
    s.blankPicture = FBosEkranResim;
    s.spotShown = FSpot->isVisible();
    s.spotText = FSpot->text();
    s.mirror = FAyar.YayinEkranMirror;
    s.flip = FAyar.YayinEkranFlip;
    return s;
}

engine::WindowScene TQNEngine::PencereSahne() const
{
    engine::WindowScene w;
    w.size = QSizeF(size());
    w.frameRect = FOlcekCerceve;
    w.frameShown = FCerceveGorunur;
    w.scene = Sahne();
    w.pages = FKayanBelgeYonetim;
    return w;
}

void TQNEngine::EkranYenile()
{
    if (FSunum != nullptr)
        FSunum->update();
    else
        update();
}

void TQNEngine::paintEvent(QPaintEvent *event)
{
    if (FSunum != nullptr)
        return; // the presenter covers the window
    // Drawn into the window's backing store, the bands of the window are painted side by side;
    // drawn elsewhere (a grab into a pixmap), by the raster painter alone.
    QPoint kayma;
    QPaintDevice *hedef = redirected(&kayma);
    // The device type is tested because the cast is valid for a QImage alone. The band painters
    // are there at this point, as they are created whenever there is no presenter, and a presenter
    // has returned above.
    if (hedef != nullptr && hedef->devType() == QInternal::Image) {
        engine::paintWindowScene(*static_cast<QImage *>(hedef), kayma, event->region(),
                                 PencereSahne(), *FBantRessamlari);
        return;
    }
    QPainter p(this);
    engine::paintWindowScene(p, PencereSahne());
}

void TQNEngine::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TQNEngine::FormResize()
{
    if (FAyar.PromptFareGizle)
        setCursor(Qt::BlankCursor);
    // A normal window above the top edge is brought back to row 0. Full screen is left out, since
    // a move would end it and a display placed above another has negative rows by right.
    if (!TamEkran() && isWindow() && y() < 0)
        move(x(), 0);
    FOlcekCerceve = engine::fitFrame(QSizeF(size()), FCerceveBoyut);
    if (FSunum != nullptr)
        FSunum->setGeometry(rect());
    // Anchored to the lower left corner, so it follows each resize: at a window height of 1004 its
    // top is at 1004 - 19 - 81 = 904.
    MenuBtn->move(kMenuBtnKenar, height() - kMenuBtnAlt - kMenuBtnBoyut);
    EkranYenile();
}

// Displays --------------------------------------------------------------------------------------

void TQNEngine::SetTamEkran(bool Deger)
{
    // No move after this: moving a full-screen window takes it out of full screen.
    if (Deger) {
        showFullScreen();
    } else {
        showNormal();
    }
}

// A screen missing from the list gives index -1, which is reported as display 0.
int TQNEngine::AktifMonitor() const
{
    // The window's own screen: displays may be separate X screens that share coordinates.
    return qMax(0, int(QGuiApplication::screens().indexOf(screen())));
}

void TQNEngine::SetAktifMonitor(int Index)
{
    const QList<QScreen *> ekranlar = QGuiApplication::screens();
    if (Index >= 0 && Index < ekranlar.size())
        EkranaTasi(ekranlar.at(Index));
}

// The window on the full bounds of Ekran. A display that is another X screen takes a new native
// window, so the window is hidden during the move, shown again after it and named again.
void TQNEngine::EkranaTasi(QScreen *Ekran)
{
    // Remembered because the move may hide the window: it is shown again if it was visible before,
    // and a window not yet shown stays hidden. Screens of one virtual desktop need no hiding.
    const bool gorunur = isVisible();
    if (gorunur && !screen()->virtualSiblings().contains(Ekran))
        hide();
    setScreen(Ekran);
    setGeometry(Ekran->geometry());
    PencereSinifiAyarla();
    if (gorunur && !isVisible())
        show();
}

void TQNEngine::SonrakiMonitoreTasi()
{
    const QList<QScreen *> ekranlar = QGuiApplication::screens();
    if (ekranlar.isEmpty())
        return;
    // The remainder wraps from the last display to the first: of three, display 2 is followed by
    // 0. With a single display the window stays there and still ends up in full screen.
    const int hedef = (AktifMonitor() + 1) % int(ekranlar.size());
    if (isFullScreen())
        showNormal();
    EkranaTasi(ekranlar.at(hedef));
    SetTamEkran(true);
}

// Keys ------------------------------------------------------------------------------------------

void TQNEngine::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers mods
        = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const QString metin = event->text();
    // A letter with a meaning of its own arrives as its character only, so that a key press acts
    // once: either by its character or by its key code.
    if (metin.size() == 1 && QStringLiteral("aAbBcC").contains(metin.at(0)))
        KeyDown(0, metin.at(0), mods);
    else
        KeyDown(RakamTusu(event), QChar(), mods);
    event->accept();
}

// The key code of an event; a key of the digit row counts as its digit, also when Shift turns it
// into a symbol (Ctrl+Shift+3 sets a backward speed whatever the keyboard layout writes there).
int TQNEngine::RakamTusu(const QKeyEvent *event)
{
    // xkb key codes of the digit row: 1..9 are 10..18, 0 is 19.
    const quint32 kod = event->nativeScanCode();
    // Works from the key's place instead of its symbol: code 12 with Shift gives '1' + 2, which is
    // '3'. Code 19 is handled apart because 0 stands after 9 in the row but before 1 among the
    // characters.
    if (event->modifiers().testFlag(Qt::ShiftModifier) && kod >= 10 && kod <= 19)
        return kod == 19 ? '0' : int('1' + (kod - 10));
    return tessaris::virtualKeyFromQtKey(event->key());
}

void TQNEngine::KeyDown(int Key, QChar KeyChar, Qt::KeyboardModifiers Shift)
{
    enum : int {
        VkPause = 19,
        VkEscape = 27,
        VkSpace = 32,
        VkPrior = 33,
        VkNext = 34,
        VkEnd = 35,
        VkHome = 36,
        VkLeft = 37,
        VkUp = 38,
        VkRight = 39,
        VkDown = 40,
        VkInsert = 45,
        VkF1 = 112,
        VkF11 = 122,
    };
    const bool ctrl = Shift.testFlag(Qt::ControlModifier);
    const bool shift = Shift.testFlag(Qt::ShiftModifier);
    const bool ters = FAyar.KontrolTersTuslar;

    // A Key of 0 means the character decides. It is turned into the matching key code here, so
    // that both kinds of call share the handling below.
    if (Key == 0) {
        switch (KeyChar.unicode()) {
        case u'a':
        case u'A':
        case u' ':
            Key = VkSpace;
            break;
        case u'b':
        case u'B':
            Key = VkDown;
            break;
        case u'c':
        case u'C':
            Key = VkUp;
            break;
        default:
            return;
        }
    } else if (ctrl && Key >= '0' && Key <= '7') {
        // Digits 0 to 7 stand for speeds 0 to 14 in steps of 2, negative with Shift: Ctrl+3 sets
        // 6, Ctrl+Shift+3 sets -6, and Ctrl+0 sets 0.
        const int hiz = 2 * (Key - '0');
        SetPrompterHiz(shift ? -hiz : hiz);
        return;
    }

    // Ctrl is looked at before Shift, so with both held the Ctrl meaning applies. Each branch
    // returns, which keeps a combination without a meaning from acting as the plain key.
    if (ctrl) {
        if (Key == VkSpace)
            TEylem::HareketTers();
        else if (Key == VkUp)
            TEylem::HareketYukariHemen(ters);
        else if (Key == VkDown)
            TEylem::HareketAsagiHemen(ters);
        return;
    }
    if (shift) {
        if (Key == VkUp)
            TEylem::HareketYukariMaks(ters);
        else if (Key == VkDown)
            TEylem::HareketAsagiMaks(ters);
        return;
    }
    switch (Key) {
    case VkPause:
        TEylem::EkranBosGirCik();
        break;
    case VkEscape:
        TEylem::HareketDur();
        break;
    case VkSpace:
        TEylem::HareketBaslaDur();
        break;
    case VkPrior:
        TEylem::SayfaOnceki();
        break;
    case VkNext:
        TEylem::SayfaSonraki();
        break;
    case VkEnd:
        TEylem::BelgeSon();
        break;
    case VkHome:
        TEylem::BelgeBas();
        break;
    case VkLeft:
        TEylem::HaberOnceki();
        break;
    case VkUp:
        TEylem::HareketYukari(ters);
        break;
    case VkRight:
        TEylem::HaberSonraki();
        break;
    case VkDown:
        TEylem::HareketAsagi(ters);
        break;
    case VkInsert:
        TEylem::GorunumSpot();
        break;
    case VkF1:
        TEylem::EkranAyarAc();
        break;
    case VkF11:
        TEylem::EkranMonitorTasi();
        break;
    default:
        break;
    }
}

// Mouse -----------------------------------------------------------------------------------------

void TQNEngine::mousePressEvent(QMouseEvent *event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        // The run is toggled on the press itself, not on the release, so it also happens when the
        // press turns out to begin a drag.
        if (PrompterAktif()) {
            PrompterDurdur();
            MenuBtnGoster();
        } else {
            PrompterBaslat();
        }
        // Dragging moves the window once the mouse has gone past the drag threshold.
        FBasmaNoktasi = event->globalPosition().toPoint();
        FPencereBaslangic = pos();
        FSurukleBekliyor = true;
        FSurukluyor = false;
        break;
    case Qt::MiddleButton:
        // Gives the operator a visible pointer again after it was hidden, until the next resize or
        // the motion hides it.
        if (testAttribute(Qt::WA_SetCursor))
            unsetCursor();
        break;
    default:
        break;
    }
    event->accept();
}

void TQNEngine::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint fark = event->globalPosition().toPoint() - FBasmaNoktasi;
    if (FSurukleBekliyor && fark.manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared at once, so that the window manager is asked once per press and not at each
        // further mouse move.
        FSurukleBekliyor = false;
        // The window manager moves the window when it can; otherwise it follows the mouse here.
        FSurukluyor = windowHandle() == nullptr || !windowHandle()->startSystemMove();
    }
    // Counted from where the press began, not from the last event, so no error adds up: a window
    // at (100, 50) with the mouse moved by (30, -5) goes to (130, 45).
    if (FSurukluyor)
        move(FPencereBaslangic + fark);
    event->accept();
}

void TQNEngine::mouseReleaseEvent(QMouseEvent *event)
{
    FSurukleBekliyor = false;
    FSurukluyor = false;
    event->accept();
}

void TQNEngine::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second button-down of the double-click acts like the first.
    mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        // The press handler has just armed a drag. Left armed, a small mouse movement would move
        // the window and take it out of full screen again.
        FSurukleBekliyor = false;
        SetTamEkran(!TamEkran());
    }
}

void TQNEngine::wheelEvent(QWheelEvent *event)
{
    GrafikKatmanMouseWheel(event->angleDelta().y(), event->buttons().testFlag(Qt::RightButton));
    event->accept();
}

void TQNEngine::GrafikKatmanMouseWheel(int Delta, bool SagTusBasili)
{
    if (SagTusBasili) {
        if (Delta > 0)
            TEylem::HaberOnceki();
        else
            TEylem::HaberSonraki();
        return;
    }
    // Just the direction counts: a delta of 120 gives 1 and -240 gives -1, so each wheel event
    // changes the speed by one step however far the wheel turned.
    const int yon = (Delta > 0) - (Delta < 0);
    SetPrompterHiz(PrompterHiz() + (FAyar.KontrolTersFare ? -yon : yon));
}

// Remote controls -------------------------------------------------------------------------------

void TQNEngine::KumandaYonetim_OnKumandaOkundu(const TKumandaMesaj &Mesaj)
{
    // Messages of this kind are dropped before anything else, so they do not end a blank screen.
    if (Mesaj.VeriTur == QLatin1String("Bilgi"))
        return;
    TEylem::EkranBosCik();
    if (Mesaj.TusAsagi)
        TEylem::HareketBaslaDur();
    if (Mesaj.TusSola)
        TEylem::HaberOnceki();
    if (Mesaj.TusSaga)
        TEylem::HaberSonraki();
    // A message with one of these keys is used up by it; speed or jog data in the same message is
    // not applied as well.
    if (Mesaj.TusAsagi || Mesaj.TusSola || Mesaj.TusSaga)
        return;

    if (Mesaj.CihazTur == ktRfAlici && Mesaj.Elcik.Tur == ktRfElcik) {
        // This handset sends a speed to adopt, not a change. A repeated value is skipped, so it
        // does not set the same speed again.
        if (Mesaj.HizVeriMevcut && Mesaj.Hiz != PrompterHiz())
            SetPrompterHiz(Mesaj.Hiz);
    } else if (Mesaj.CihazTur == ktJog
               || (Mesaj.CihazTur == ktRfAlici && Mesaj.Elcik.Tur == ktJog)) {
        const bool ters = FAyar.KontrolTersJOG;
        // The message that presses or releases the pot button moves nothing.
        const qint32 fark = Mesaj.TusPot != FOncekiPot ? 0 : Mesaj.HizFark;
        // The pot button changes what turning means: held, it moves the page, and released, it
        // changes the motion. The message of the press has its difference forced to 0 above, so it
        // lands in the first case and starts or stops the run.
        if (Mesaj.TusPot) {
            if (fark == 0)
                TEylem::HareketBaslaDur();
            else if (fark > 0)
                TEylem::SayfaYukariTasi(ters);
            else
                TEylem::SayfaAsagiTasi(ters);
        } else if (fark > 0) {
            TEylem::HareketYukari(ters);
        } else if (fark < 0) {
            TEylem::HareketAsagi(ters);
        }
        // Stored after the comparison above, so the next message can tell whether the button has
        // changed.
        FOncekiPot = Mesaj.TusPot;
    }
}

// Jog devices -----------------------------------------------------------------------------------

void TQNEngine::JogContour_OnJog(int Deger)
{
    // The value sets the speed outright, at twice its size: 5 gives -10, or 10 with the jog
    // direction reversed.
    SetPrompterHiz(FAyar.KontrolTersJOG ? 2 * Deger : -2 * Deger);
}

void TQNEngine::JogContour_OnJogFark(int Deger)
{
    // Here the value is a change added to the present speed, unlike OnJog, and it is not doubled.
    SetPrompterHiz(PrompterHiz() + (FAyar.KontrolTersJOG ? Deger : -Deger));
}

void TQNEngine::JogContour_OnJogButon(int Deger)
{
    const bool ters = FAyar.KontrolTersJOG;
    // Two codes lead to each story step, 64 and 73 to the previous one, 68 and 74 to the next. The
    // reversal setting affects codes 60 to 63 alone, and unknown codes do nothing.
    switch (Deger) {
    case 60:
        TEylem::HareketYukariMaks(ters);
        break;
    case 61:
        TEylem::HareketYukari(ters);
        break;
    case 62:
        TEylem::HareketAsagi(ters);
        break;
    case 63:
        TEylem::HareketAsagiMaks(ters);
        break;
    case 64:
        TEylem::HaberOnceki();
        break;
    case 65:
        TEylem::BelgeBas();
        break;
    case 66:
        TEylem::HareketBaslaDur();
        break;
    case 67:
        TEylem::BelgeSon();
        break;
    case 68:
        TEylem::HaberSonraki();
        break;
    case 69:
        TEylem::SayfaOnceki();
        break;
    case 70:
        TEylem::GorunumSpot();
        break;
    case 71:
        TEylem::SayfaSonraki();
        break;
    case 72:
        TEylem::HareketTers();
        break;
    case 73:
        TEylem::HaberOnceki();
        break;
    case 74:
        TEylem::HaberSonraki();
        break;
    default:
        break;
    }
}
