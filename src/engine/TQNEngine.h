#pragma once

#include "scenepainter.h"
#include "scrollmotion.h"
#include "statusblock.h"
#include "videooutput.h"
#include "windowscene.h"

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <memory>

class QScreen;
class QThreadPool;
class TDecklinkManager;
class TJogContour;
class TKumandaYonetim;
struct TKumandaMesaj;
class TKayanBelgeYonetim;
struct TAyarEngine;

namespace engine {
class CommandServer;
class GlPresenter;
class CommandTarget;
class FrameTicker;
class MotionClock;
class SpotBox;
class SpotClock;
} // namespace engine

// The engine's main window "Quillon Engine" (WM_CLASS FMTQNEngine): the output frame fitted and
// centred in it, painted by the scene painter, with the motion, the reading pointer, the spot box
// and the blank screen. Keys, mouse and wheel act through TEylem. One instance per program
// (Aktif()); main thread.
//
// The command server listens on NetPort from the creation steps on and acts on the window through
// KomutHedef; it closes with the window, before the parts it reaches. The notices 20 (listening),
// 10 (created) and 11 (closing) go to the studio's channel.
class TQNEngine : public QWidget, private engine::ScrollTarget
{
    Q_OBJECT

public:
    // Names of the local channels: the studio's notice channel (empty: the studio's default).
    struct Kanallar
    {
        QString Studio;
    };

    // Runs the creation steps with the settings record Ayar (already registered as the global
    // record and initialised with TAyarEngine::Init). Clocks are the system's unless tests hand
    // in their own. The video output cards come from VideoDriver; without one (the program has
    // no driver backend) there are none.
    explicit TQNEngine(TAyarEngine &Ayar, Kanallar Kanal = {},
                       engine::MotionClock *MotionClock = nullptr,
                       engine::SpotClock *SpotClock = nullptr,
                       std::unique_ptr<engine::VideoOutputDriver> VideoDriver = nullptr);
    ~TQNEngine() override;

    // The program's one engine window; nullptr when there is none.
    static TQNEngine *Aktif();

    TAyarEngine &Ayar() { return FAyar; }
    TKayanBelgeYonetim *KayanBelgeYonetim() const { return FKayanBelgeYonetim; }
    // The remote-control manager (its devices go into the status report).
    TKumandaYonetim *KumandaYonetim() const { return FKumandaYonetim; }
    // The studios' command server (listening when its port could be bound) and what its
    // commands act on.
    engine::CommandServer *Sunucu() const { return FSunucu; }
    engine::CommandTarget &KomutHedef() const { return *FKomutHedef; }
    engine::SpotBox &Spot() const { return *FSpot; }

    // Motion.
    double PrompterHiz() const;
    void SetPrompterHiz(double Hiz);
    double PrompterKonum() const;
    void SetPrompterKonum(double Konum);
    double PrompterKonumOran() const;
    bool PrompterAktif() const;
    void PrompterBaslat();
    void PrompterDurdur();
    void SayfaBasaGit();
    void SayfaSonaGit();
    bool SayfaBastami() const;
    bool SayfaSondami() const;

    // The script: text and style as the studio sends them; Uygula lays them out (pointer,
    // pages, position), as the studio's apply command does.
    void BelgeMetinUygula(const QString &Html);
    void BelgeStilUygula(const QString &Stil);
    // Lays the pointer out from the settings, re-lays the script for it and refreshes the pages
    // at the current position.
    void IsaretciAyarla();
    const engine::PointerLayout &Isaretci() const { return FIsaretci; }
    // Live previews of the settings window, undone by IsaretciAyarla: the arrow's top at Konum
    // percent of the room below it; the bar's centre, gap and opacity as fractions.
    void IsaretciOkOnizle(double Konum);
    void IsaretciBarOnizle(double Merkez, double Aralik, double Opaklik);

    // Whether the window shows the output frame: not when a video output card is active and the
    // settings hide the display while output runs.
    bool CerceveGorunur() const { return FCerceveGorunur; }
    // The output frame's size (the settings' frame width and height, taken by YayinCikisHazirla).
    QSizeF CerceveBoyut() const { return FCerceveBoyut; }
    void SetCerceveGorunur(bool Gorunur);
    // Takes the frame size from the settings, lays the pointer and the script out for it and
    // fits the frame into the window again; the display flip and mirror are drawn from the
    // settings at every paint.
    void YayinCikisHazirla();
    // The page colour: the output frame's and the window's fill (ARGB).
    QRgb ZeminRenk() const { return FZeminRenk; }
    void SetZeminRenk(QRgb Renk);

    // Spot box (driven by the SPOT commands through KomutHedef). Shows the spot box when hidden,
    // hides it when shown.
    void SpotGosterGizle();
    // After every change of the spot box.
    void DoSpotGuncellendi();

    // Blank screen.
    bool BosEkranGorunur() const { return FBosEkranGorunur; }
    // Loads the blank-screen picture named by the settings ("Material/Blank Screen/<name>.png"
    // in the program folder, else Black.png there; solid black when that is missing too).
    void BosEkranYukle();
    const QImage &BosEkranResim() const { return FBosEkranResim; }
    void BosEkranGir();
    void BosEkranCik();

    // The settings button: hidden while scrolling runs.
    bool MenuBtnGorunur() const;
    void MenuBtnGoster();

    // Keys as virtual-key codes (Key 0: a character without a key code).
    void KeyDown(int Key, QChar KeyChar, Qt::KeyboardModifiers Shift);

    // A decoded message of a serial remote control.
    void KumandaYonetim_OnKumandaOkundu(const TKumandaMesaj &Mesaj);
    // The jog client's events: the shuttle ring's position, a jog step, a button code.
    void JogContour_OnJog(int Deger);
    void JogContour_OnJogFark(int Deger);
    void JogContour_OnJogButon(int Deger);

    // Full screen and the display that holds the window.
    // The window's own full-screen state, whoever changed it (the user, the window manager).
    bool TamEkran() const { return isFullScreen(); }
    void SetTamEkran(bool Deger);
    int AktifMonitor() const;
    void SetAktifMonitor(int Index);
    // The window on the full bounds of the next display, in full screen.
    void SonrakiMonitoreTasi();

    // Above-normal scheduling priority when PromptPerformansYuksek is on, else normal.
    void ProsesOncelikAyarla();

    // Another engine asked this one to come forward: shown maximised and raised.
    void OneGetir();

    // The state for the studios' status report, the remote-control devices included.
    engine::StatusSnapshot Durum() const;

    // The output picture: the scene painted at the frame size, or at the active output mode's
    // size while the video output is on air (the display mirror shown, the display flip not),
    // at most once per 10 ms unless forced; otherwise the last one stands.
    void RenderOutputPicture(bool Zorla);
    const QImage &YayinGoruntu() const { return FYayinGoruntu; }
    // The video output cards (none without a driver backend).
    TDecklinkManager &DecklinkManager() const { return *FDecklinkManager; }
    // Pushes the output picture to the active video output device when its queue allows
    // (HemenVer: whatever the queue holds).
    void DecklinkVer(bool HemenVer);

    // The output frame as the scene painter paints it (without the page pictures' wait).
    engine::Scene Sahne() const;
    // What the window shows: its fill, the darkened areas beside the frame and the frame.
    engine::WindowScene PencereSahne() const;
    // The window draws through OpenGL, paced by the display; without OpenGL (the reason is
    // logged once) the raster painter draws it.
    bool OpenGLSunum() const { return FSunum != nullptr; }
    engine::GlPresenter *Sunum() const { return FSunum; }
    // The frame's rectangle in the window and the darkened areas above and below it.
    QRectF OlcekCerceve() const { return FOlcekCerceve; }

    // The display a new engine window goes to (zero-based): PromptEkranSira when above 0, else
    // the second display when there are several, else the first; never beyond the last.
    static int BaslangicEkrani(int EkranSayisi, int PromptEkranSira);

Q_SIGNALS:
    // The settings window is asked for (F1, the settings button).
    void AyarPenceresiIstendi();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // Sends the output picture painted again, for a change that no scroll step shows.
    void YayinGoruntuYenile();
    // The window's picture is drawn again at the next frame.
    void EkranYenile();

    // engine::ScrollTarget
    double frameHeight() const override;
    double blockHeight() const override;
    bool isShown() const override;
    void moveBlock(double y) override;
    void sendFrame(bool runEnded) override;
    void refreshPages(bool all) override;
    void runStarting() override;
    void setCursorHidden(bool hidden) override;

    void FormCreate(std::unique_ptr<engine::VideoOutputDriver> VideoDriver);
    void FormResize();
    void SunucuBaslat();
    void PencereSinifiAyarla();
    void EkranaTasi(QScreen *Ekran);
    // Posts a notice (10, 11, 20) to the studio's channel.
    void StudioyaBildir(int Mesaj);
    static int RakamTusu(const QKeyEvent *event);
    void GrafikKatmanMouseWheel(int Delta, bool SagTusBasili);

    TAyarEngine &FAyar;
    Kanallar FKanal;
    std::unique_ptr<engine::MotionClock> FKendiMotionClock;
    std::unique_ptr<engine::SpotClock> FKendiSpotClock;
    engine::FrameTicker *FTicker; // child of this
    engine::GlPresenter *FSunum = nullptr; // child of this, where the window draws through OpenGL
    // Without OpenGL: the threads that paint bands of the window beside the main thread.
    std::unique_ptr<QThreadPool> FBantRessamlari;
    std::unique_ptr<engine::ScrollMotion> FMotion;
    engine::SpotBox *FSpot; // child of this
    TKayanBelgeYonetim *FKayanBelgeYonetim = nullptr; // child of this
    std::unique_ptr<engine::CommandTarget> FKomutHedef;
    engine::CommandServer *FSunucu = nullptr; // child of this
    TKumandaYonetim *FKumandaYonetim = nullptr; // child of this
    std::unique_ptr<TDecklinkManager> FDecklinkManager;
    bool FOncekiPot = false; // the pot button of the last serial jog message
    TJogContour *JogContour = nullptr; // child of this, when the jog support is registered
    class QToolButton *MenuBtn; // child of this

    QSizeF FCerceveBoyut {1920, 1080};
    bool FCerceveGorunur = true;
    QRectF FOlcekCerceve;
    engine::PointerLayout FIsaretci;
    QRgb FZeminRenk = 0xFF000000;
    bool FBosEkranGorunur = false;
    bool FBosEkranYuklu = false;
    QImage FBosEkranResim;
    QImage FYayinGoruntu;
    quint32 FYayinGoruntuZaman = 0; // tick count of the last render of the output picture
    bool FYayinGoruntuEski = false; // painted before a change that no scroll step shows
    bool FKapandi = false;
    bool FGosterildi = false;

    // Mouse: the left button's press point, until the drag threshold is passed.
    QPoint FBasmaNoktasi;
    QPoint FPencereBaslangic;
    bool FSurukleBekliyor = false;
    bool FSurukluyor = false;
};
