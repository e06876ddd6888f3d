#pragma once

// The studio's main window: the script editor in the centre, the story list, rundowns and device
// list on the left, the engine control panel with its preview and the speed column on the right,
// the status bar below. The window owns the engine client. Everything here runs on the main
// thread.
//
// The window is shared by the studio's areas. Each area adds its members in its own block below
// and its handlers in its own file (TAnaEkran_<Area>.cpp); TAnaEkran.cpp holds start-up, the
// layout, the notices, dropped files, closing and the window state; TAnaEkran_Link.cpp the
// engine link's frame handlers.

#include <common/TAyarDurum.h>
#include <common/TEngineDurum.h>
#include <newsroom/TAkis.h>
#include <newsroom/TMosXml.h>
#include <newsroom/mossettings.h>
#include <tessaris/result.h>

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMessageBox;
class QTabWidget;
class QLineEdit;
class QTableWidget;
class QPushButton;
class QSlider;
class QSplitter;
class QTimer;
class QToolButton;
class QUrl;
class TAyarStudio;
class TGlobalTuslar;
class TIstemciYonetim;
class TInewsFtpYonetim;
class TInewsYukleyici;
class TMosYonetim;
namespace studio {
class EditorPane;
class SurumDenetleyici;
class ScriptEditor;
class StoryPanel;
} // namespace studio
namespace panel {
class EnginePanel;
class EngineStartWait;
class PanelHost;
class PreviewCapture;
class PreviewDecoder;
class PreviewView;
} // namespace panel

class TAnaEkran : public QMainWindow
{
    Q_OBJECT

public:
    // The design client size and the smallest size the window takes.
    static constexpr int kTasarimGenislik = 1299;
    static constexpr int kTasarimYukseklik = 771;
    static constexpr int kEnAzBoyut = 600;

    // Builds the window and runs the start-up steps (FormCreate). StartFile is the first
    // command-line argument, empty when there was none; it (or the last script) opens once the
    // window first shows. The record stays owned by the caller and outlives the window.
    TAnaEkran(TAyarStudio &Ayar, const QString &StartFile, QWidget *parent = nullptr);
    ~TAnaEkran() override;

    // The one main window while it exists (code outside the window reaches it through this).
    static TAnaEkran *AnaEkran();

    // ---- start-up, window state, status bar (TAnaEkran.cpp) ----
    void ProgramAyarlariYukle();
    // Form state into the record, then the record into its files, then the kept MOS rundowns;
    // false when something was not written (each failure is logged, naming the file, and kept
    // for the close to report).
    bool ProgramAyarlariKaydet();
    // Closes the window for a termination signal. Nobody is at the window then, so what could not
    // be written at close goes to stderr and the log but into no message box.
    void SinyalleKapat();
    // Something written at close (settings, kept rundowns, last script) could not be written.
    bool KapanisKayitHatali() const { return !FKapanisHatalari.isEmpty(); }
    void SetStatusText(const QString &Text);
    // The hint of the control under the mouse, shown in the status bar.
    void Application_OnHint(const QString &Hint);
    void DurumBaglantiYaz(bool Durum);
    void DurumBaglantiYaz();
    // A notice of the engine on the studio channel (10 created, 11 closing, 20 listening).
    void StudioNotifyMessage(int Notice);
    // Dropped files: the first local file with an accepted document type is opened.
    void HandleDroppedFiles(const QList<QUrl> &Urls);

    // ---- engine link (TAnaEkran_Link.cpp) ----
    // Every engine command goes through here; false when not connected or the write failed.
    bool IstemciKomutGonder(const QString &Komut, const QString &Par1, const QString &Par2);
    TIstemciYonetim *IstemciYonetim = nullptr;
    // The engine status as last received.
    TEngineDurum EngineDurum;
    // A push and reset of the local engine waits for the engine to listen (the panel keeps it).
    bool SunucuBaslatGonderilecek = false;
    // A fetch of the engine's content was confirmed and its answer has not arrived yet. The
    // fetch ends after IcerikSuresiMs or at the next change of the script, whichever comes
    // first: a later answer is ignored.
    bool IcerikBekleniyor = false;
    static constexpr int kIcerikSuresiMs = 10000;
    int IcerikSuresiMs = kIcerikSuresiMs;
    // Starts waiting for the answer to a fetch.
    void IcerikIstendi();

    // ---- editor area (TAnaEkran_Editor.cpp) ----
    // The script editor with its tool bars, pop-up menu and document commands; Editor is its
    // view. Other areas follow the page style through EditorPanel's signals.
    studio::EditorPane *EditorPanel = nullptr;
    studio::ScriptEditor *Editor = nullptr;
    // The studio's run-time state (paste mode, settings page).
    TAyarDurum AyarDurum;
    // The script's HTML as the engine and the files take it.
    QString EditorMetin() const;
    // Replaces the script with Html; the editor shows it unmodified.
    void EditorMetinYaz(const QString &Html);
    // The editor's style sheet as lines (what LastStyle.dat holds and the engine is sent).
    QStringList EditorStilSatirlar() const;
    void EditorStilSatirlarYaz(const QStringList &Satirlar);
    bool EditorDegisti() const;
    void EditorDegistiYaz(bool Degisti);
    // The current document's file, empty for a new or imported document.
    QString EditorDosya;
    void EditorStilAyarla();
    // Opens a file by its kind; false only when it is too big to open.
    bool EditorDosyaAc(const QString &Dosya);
    // A file from outside (hand-over, drop): the window comes forward, the unsaved-changes
    // question is asked, and the file is opened when it exists.
    void EditorDosyaAc_Harici(const QString &Dosya);
    // Asks about unsaved changes; true when the caller may go on (saved, not wanted, or none).
    bool EditorDosyaDegistiKontrol();
    // Saves the document (asking for a name when it has none); false when not saved.
    bool MenuDosyaKaydetClick();
    void MenuDosyaAcClick();
    void EkranBaslikYaz();

    // ---- engine control panel, preview and devices (TAnaEkran_Panel.cpp) ----
    // The panel's logic (what each trigger sends) lives in studio/panel; the handlers here read
    // the controls and call it.
    QComboBox *EngineListe = nullptr;
    QPushButton *EngineBaglan = nullptr;
    QPushButton *PromptGuncelle = nullptr;
    QPushButton *PromptVer = nullptr;
    QPushButton *PromptBaslat = nullptr;
    QPushButton *PromptDurdur = nullptr;
    QPushButton *PromptGitBas = nullptr;
    QPushButton *PromptGitSon = nullptr;
    QPushButton *PromptGitOnceki = nullptr;
    QPushButton *PromptGitSonraki = nullptr;
    QPushButton *PrompterHabereGit = nullptr;
    QSlider *HizBar = nullptr;
    QPushButton *HizYukari = nullptr;
    QPushButton *HizAsagi = nullptr;
    QFrame *HizBarKayan = nullptr;
    QLabel *HizBarKayanBelgeOran = nullptr;
    // The titles of the control buttons, the preview and the speed column.
    QLabel *KontrolBaslik = nullptr;
    QLabel *OnizleBaslik = nullptr;
    QLabel *HizBaslik = nullptr;
    QFrame *OnizleCerceve = nullptr;
    panel::PreviewView *Onizle = nullptr;
    QPushButton *OnizleKomutAktif = nullptr;
    QPushButton *OnizleFlip = nullptr;
    QPushButton *OnizleEngineIsaretci = nullptr;
    QPushButton *OnizleBosEkran = nullptr;
    QPushButton *OnizleKlavye = nullptr;
    QPushButton *EngineMonitorUygula = nullptr;
    QPushButton *EngineIcerikGetir = nullptr;
    QComboBox *SpotYazi = nullptr;
    QLineEdit *SpotSayacYazi = nullptr;
    QPushButton *SpotYaziGonder = nullptr;
    QPushButton *SpotSaatVer = nullptr;
    QPushButton *SpotTarihVer = nullptr;
    QPushButton *SpotSayacVer = nullptr;
    QPushButton *SpotAl = nullptr;
    // The side panels' header bars, each with its title and collapse button.
    QWidget *PanelSpotBar = nullptr;
    QLabel *SpotBaslik = nullptr;
    QToolButton *SpotKucultBtn = nullptr;
    QWidget *PanelEngineBar = nullptr;
    QLabel *EngineBaslik = nullptr;
    QToolButton *EngineKucultBtn = nullptr;
    QWidget *PanelAkisBar = nullptr;
    QToolButton *AkisKucultBtn = nullptr;
    QWidget *PanelCihazlarBar = nullptr;
    QLabel *CihazlarBaslik = nullptr;
    QToolButton *CihazlarKucultBtn = nullptr;
    QTableWidget *CihazListe = nullptr;
    QTimer *DurumSaat = nullptr;
    QTimer *EkranYakalaSaat = nullptr;
    // The studio's global hotkeys (Ctrl+Alt with F1..F12).
    TGlobalTuslar *GlobalHotkeys = nullptr;
    void EngineListeDoldur();
    void EngineBaglanClick();
    // The push of the script, its style and the page settings.
    void PromptGuncelleClick();
    void PromptVerClick();
    // The engine's notice that its command server listens: the wait for an engine the studio
    // started ends, or a pending push and reset follows.
    void EngineDinliyor();
    void SetLiveUpdate(bool Aktif);
    // A style change of the editor: pushed at once while the live update is on.
    void YayinStilGuncelle();
    void DurumSaatTimer();
    // Asks the engine for its script after the user confirmed that it replaces the editor's.
    void EngineIcerikGetirClick();
    void OnizleKomutAktifClick();
    void OnizleFlipClick();
    void OnizleEngineIsaretciClick();
    void OnizleBosEkranClick();
    void HizYukariClick();
    void HizAsagiClick();
    void HizBarResize();
    void GlobalTuslar_OnGlobalTus(int Tus, bool Basili, bool &Kullanildi);

    // ---- settings window, about box, release check, window texts (TAnaEkran_Settings.cpp) ----
    // Opens the settings window on tab Sayfa (-1: the tab last shown); true when closed with OK.
    bool OpenSettingsDialog(qint8 Sayfa);
    void MenuAyarAcClick();
    void DurumBaglantiClick();
    void MenuHakkindaClick();
    // The status-bar notice "New version released!": the interactive release check.
    void DurumSurumDenetleClick();
    // The settings and about buttons, the status bar's links and the silent release check.
    void AyarlarKur();
    QToolButton *MenuAyarAc = nullptr;
    QToolButton *MenuHakkinda = nullptr;
    studio::SurumDenetleyici *SurumDenetleyici = nullptr;

    // ---- story list (TAnaEkran_Stories.cpp) ----
    // The story list beside the editor, filled from EditorAkis; built at the end of start-up.
    studio::StoryPanel *HaberPanel = nullptr;
    // The editor toolbar's "Update story list".
    QToolButton *MenuDigerHaberListe = nullptr;
    void HaberListeKur();
    // Rebuilds the list from the editor's headings (Ustteki >= 0: that row on top).
    void HaberListeGuncelle(int Ustteki);
    int HaberListeKodBul(const QString &Kod) const;
    void HaberListeGorunenBasliklariSec();
    // Brings the engine's active story into the list's view while following is on.
    void HaberListeTakipClick();
    void MenuDigerHaberListeClick();

    // ---- rundowns (TAnaEkran_Rundown.cpp) ----
    TAkis *EditorAkis = nullptr;
    // The MOS servers, the iNews manager (made by the first iNews load) and the running loader.
    TMosYonetim *MosYonetim = nullptr;
    TInewsFtpYonetim *INewsYonetim = nullptr;
    QPointer<TInewsYukleyici> INewsYukleyici;
    // The MOS rundown the editor shows and follows; none while it follows none.
    TAkis *AkisAktifKaynak() const { return FAkisAktifKaynak; }
    QString AkisAktifBaslik; // the iNews rundown last loaded or refreshed with success
    TAkisTur AkisAktifTur = atYok; // what the editor shows
    QLabel *RundownBaslik = nullptr;
    QTabWidget *AkisSayfalar = nullptr;
    QWidget *AkisSayfaMos = nullptr;
    QWidget *AkisSayfaInews = nullptr;
    QListWidget *AkisListeMos = nullptr; // each item owns its rundown
    QListWidget *AkisListeInews = nullptr;
    QToolButton *AkisListeOgeSil = nullptr;
    QToolButton *AkisListeInewsGuncelle = nullptr;
    QLabel *OtoGuncelYazi = nullptr;
    QTimer *MosGuncelleSaat = nullptr;
    void MosYonetim_OnMosMesaj(const TMosXml &MosXml);
    int FindMosRundown(const QString &RoID) const;
    void ShowRundownInEditor(TAkis *Akis);
    void MosGuncelleSaatTimer();
    void SetActiveRundown(TAkis *Akis);
    void ShowAutoUpdatePanel(bool Visible);
    void HighlightRundownItem(QListWidgetItem *Item);
    void AkisListeMosDblClick();
    void AkisListeInewsDblClick();
    // Loads (or, for the folder already loaded, refreshes) an iNews rundown into the editor;
    // false when the folder was not loaded. On failure the editor keeps what it had.
    tessaris::Result<bool> INewsRundownYukle(const QString &Rundown);
    void INews_OnDurum(const QString &Durum);
    void AkisListeInewsGuncelleClick();
    void INewsYukleyiciBaslat();
    void INewsYukleyiciBitir();
    void INewsYukleyici_OnGuncellendi();
    void AkisListeOgeSilClick();
    void AkisSayfalarChange();
    tessaris::Result<> MosAkislariKaydet();
    void MosAkislariYukle();
    void MosAkislariSil();
    // The folder of the kept MOS rundowns.
    QString MosDurumKlasor() const;
    newsroom::MosSettings MosAyarlari() const;

Q_SIGNALS:
    // The status frame has been taken into EngineDurum.
    void EngineDurumGuncellendi();
    // The active rundown was set or cleared (the story list draws differently while one is
    // followed).
    void AkisAktifKaynakDegisti();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormCreate(const QString &StartFile);
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();
    void BaslangicBelgesiAc(const QString &StartFile);
    void SonBelgeKaydet();
    void YerlesimKur();
    // The keyboard's focus order through the window's areas.
    void OdakSirasiKur();
    void DurumPanelKur();
    void EditorKur();
    void PanelKur();

    void IstemciYonetim_OnMesajGeldi(const QString &Komut, const QString &Param,
                                     const QByteArray &Mesaj);
    void IstemciYonetim_OnBaglandi();
    void IstemciYonetim_OnBaglantiKesildi();
    void IstemciYonetim_OnBaglantiDustu(const QString &Neden);
    void DurumCerceve(const QByteArray &Mesaj);
    void IcerikCerceve(const QByteArray &Mesaj);
    void ParolaCerceve(const QByteArray &Mesaj);
    void ParolaSor();
    QTimer *FIcerikSaat = nullptr; // ends the fetch of the engine's content

public:
    TAyarStudio &Ayar;

    // Layout areas (created here, filled by their areas).
    QWidget *PanelSol = nullptr;
    QSplitter *BolucuSol = nullptr; // the window's columns
    QSplitter *BolucuAkis = nullptr; // story list above, rundowns and devices below
    QWidget *PanelStory = nullptr;
    QWidget *PanelSolAlt = nullptr;
    QWidget *PanelAkis = nullptr;
    QWidget *PanelCihazlar = nullptr;
    QWidget *PanelOrta = nullptr;
    QWidget *PanelOrtaUst = nullptr;
    QWidget *PanelOtoGuncel = nullptr;
    QWidget *PanelOrtaAlt = nullptr;
    QSlider *EditorOlcek = nullptr;
    QWidget *PanelSag = nullptr;
    QWidget *PanelSagEngine = nullptr;
    QWidget *PanelKontrol = nullptr;
    QWidget *PanelEngineButonlar = nullptr; // the big control buttons in PanelKontrol
    QWidget *PanelOnizle = nullptr;
    QWidget *OnizleKomutPanel = nullptr;
    QWidget *PanelSpot = nullptr;
    QWidget *PanelEngine = nullptr;
    QWidget *PanelKumanda = nullptr;

    // Status bar.
    QWidget *DurumPanel = nullptr;
    QLabel *DurumPanelYazi = nullptr;
    QWidget *DurumSurumDenetlePanel = nullptr;
    QLabel *DurumSurumDenetle = nullptr;
    QWidget *DurumSunucuPanel = nullptr;
    QPushButton *DurumBaglantiAdres = nullptr;
    QToolButton *DurumBaglanti = nullptr;

private:
    // ---- engine control panel (TAnaEkran_Panel.cpp) ----
    friend class PanelPencere;
    // Key, wheel, mouse, focus and size events of the panel's controls.
    bool PanelOlay(QObject *Watched, QEvent *Event);
    // Not a child: it goes with the members, before the controls it watches are destroyed.
    std::shared_ptr<QObject> FPanelSuzgec;
    void PanelLinkBagla();
    void PanelMesajGeldi(const QString &Komut, const QString &Param, const QByteArray &Mesaj);
    void PanelBaglandi(bool Bagli);
    // The connect button released, the engine list enabled again and the status poll stopped:
    // the panel as it is while not connected.
    void EngineBaglanBirak();
    void HizBarValueChanged(int Deger);
    void EkranYakalaSaatTimer();
    void OnizleCerceveResize();
    // The big control buttons at the engine panel's scale, each row's texts within its width.
    void PanelKontrolResized();
    // The preview frame as high as its picture needs at its width, within the column.
    void OnizleYukseklikAyarla();
    QList<QHBoxLayout *> FKontrolSatirlar;
    void SpotGuncelle();
    void SpotGecmisGoster();
    void CihazlarKucultBtnClick();
    // A header bar at the top of Panel whose last control is its collapse button Btn; the caller
    // puts the title and its own buttons before it.
    QWidget *PanelBaslikKur(QWidget *Panel, const char *BarAd, QToolButton *&Btn, const char *BtnAd,
                            const QString &BtnAdi);
    void SpotKucultBtnClick(QToolButton *Btn);
    // Lays out the rundown and device panels in PanelSolAlt by their collapse states.
    void SolAltYerlesim();
    std::optional<int> FAkisYukseklik; // the rundown panel's folded height; none: half
    std::shared_ptr<panel::PanelHost> FPanelHost; // shared: destroyed where the type is unknown
    std::shared_ptr<panel::EnginePanel> FPanel;
    panel::PreviewDecoder *FOnizleCozucu = nullptr;
    bool FCihazSiniri = false; // the engine's last status held more devices than the list shows
    panel::PreviewCapture *FOnizleYakalayici = nullptr; // the capture's own thread
    bool FBaglantiIsaret = false; // EngineBaglan's mark: connected through it
    // Connects to Host:Port (blocking, at most the link's time-out) and sets the panel by the
    // outcome; a failure shows "Can not connected!".
    void EngineBagla(const QString &Host, int Port);
    // The wait for the local engine the studio started is over: the connect and what waited.
    void EngineBaslatildi();
    // Takes "Starting the prompter engine..." from the status bar, when it still shows there.
    void EngineBaslatmaYazisiKaldir();
    panel::EngineStartWait *FEngineBekle = nullptr;
    QPointer<QMessageBox> FBaglanamadiKutu; // "Can not connected!" while it is open

    QString FBaslangicDosyasi; // opened once the window first shows
    bool FBaslangicBelgesiAcildi = false;

    bool FKapanisSoruldu = false; // the close question was answered for this close
    bool FSinyalleKapaniyor = false; // the close came from a termination signal
    QStringList FKapanisHatalari; // what the close could not write, one line per file
    // One file the close could not write: Adim, the step's log words, and Hata, the file and why.
    void KapanisHatasi(const QString &Adim, const QString &Hata);

    // rundowns
    void AkisKur();
    void MosKur();
    void AkisBitir();
    void MosListeEkle(TAkis *Akis);
    void INewsHazirla();
    // The followed rundown ended: the auto-update bar goes unless the loader runs.
    void AutoUpdateBarEnded();
    TAkis *FAkisAktifKaynak = nullptr;
    QString FINewsMesaj; // the iNews manager's last message during a load
    QList<QPointer<TInewsYukleyici>> FYukleyiciler; // every loader not yet ended
    bool FParolaSoruldu = false; // the engine password was asked in this run
};

namespace TProYardimci {
// The main window's texts in the loaded language (TAnaEkran_Settings.cpp).
void DilUygula_StudioAna();
} // namespace TProYardimci
