#pragma once

// The studio's modal settings window: the settings record on seven tabs, OK / Cancel / Apply,
// the MOS servers' start and stop with their status, the settings and log folders. Its rules
// live in settingsrules.h; what Apply changes in the running studio is reached through an
// AyarUygulamaHedef. One at a time; main thread.

#include "settingsrules.h"

#include <QDialog>
#include <QStringList>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolButton;
class TMosYonetim;
struct TAyarDurum;
struct TAyarStudio;

class TAyarEkran : public QDialog
{
    Q_OBJECT

public:
    // Mos may be null (no MOS servers): its buttons are then disabled.
    TAyarEkran(TAyarStudio &Ayar, studio::AyarUygulamaHedef &Hedef, TMosYonetim *Mos,
               QWidget *parent = nullptr);
    ~TAyarEkran() override;

    // The open window (the global AyarEkran); nullptr while none is open.
    static TAyarEkran *AyarEkran();

    // Shows a message of the window (fixed English texts); tests replace it.
    static std::function<void(QWidget *Ust, const QString &Mesaj)> &MesajGoster();
    // Opens the rundown picker over the window; set by the program once it has one.
    static std::function<void(TAyarEkran &Ekran)> &RundownSecici();

    // Adds a rundown path to the FTP tab's list, unless it is there already (letter case aside).
    void INewsRundownListeEkle(const QString &Akis);

    void LoadSettingsToControls();
    void SaveControlsToSettings();

    void KomutUygulaClick();
    void KomutTamamClick();
    void KomutVazgecClick();
    void EnListeEkleClick();
    void EnListeSilClick();
    void MosListeEkleClick();
    void MosListeSilClick();
    void MosBaslatClick();
    void MosDurdurClick();
    void MosDurumSaatTimer();
    void GenelDizinGosterAyarClick();
    void GenelDizinGosterLogClick();
    // Sira is the pressed button, -1 for none: marks the button matching the holder's hint.
    void MenuHizalaSolClick(int Sira);
    void OnizleFlipChange();
    void INewsCCGizleChange();
    void INewsRundownEkleBtnClick();
    void INewsRundownSilBtnClick();
    void INewsSiralaYukariClick();
    void INewsSiralaAsagiClick();
    void KisayolAktifChange();
    void KisayolSifirlaClick();

    // The language codes of GenelDil's entries, in list order.
    QStringList Diller;

    QTabWidget *Sayfalar = nullptr;
    QWidget *Sayfa_Genel = nullptr;
    QWidget *Sayfa_Editor = nullptr;
    QWidget *Sayfa_Onizle = nullptr;
    QWidget *Sayfa_Engine = nullptr;
    QWidget *Sayfa_Mos = nullptr;
    QWidget *Sayfa_INews = nullptr;
    QWidget *Sayfa_Kisayol = nullptr;
    QPushButton *KomutTamam = nullptr;
    QPushButton *KomutVazgec = nullptr;
    QPushButton *KomutUygula = nullptr;

    QComboBox *GenelDil = nullptr;
    QCheckBox *GenelLog = nullptr;
    QPushButton *GenelDizinGosterAyar = nullptr;
    QPushButton *GenelDizinGosterLog = nullptr;

    QFontComboBox *EditorDefaultFont = nullptr;
    QSpinBox *EditorDefaultFontSize = nullptr;
    QSpinBox *EditorDefaultMarjin = nullptr;
    QWidget *EditorDefaultHizala = nullptr;
    QButtonGroup *MenuHizala
        = nullptr; // MenuHizalaSol, MenuHizalaOrta, MenuHizalaSag, MenuHizalaGenis
    QComboBox *EditorBaslikOran = nullptr;
    QCheckBox *EditorRtlOpsiyon = nullptr;
    QCheckBox *EditorKelimeBol = nullptr;
    QLabel *EditorKelimeBolBilgi = nullptr;
    QCheckBox *EditorSonBelgeYukle = nullptr;

    QComboBox *OnizleFps = nullptr;
    QCheckBox *OnizleKalite = nullptr;
    QCheckBox *OnizleFlip = nullptr;
    QCheckBox *OnizleMirror = nullptr;
    QWidget *OnizleEkran = nullptr;

    QSpinBox *EnginePort = nullptr;
    QTableWidget *EngineListe = nullptr;
    QPushButton *EnListeEkle = nullptr;
    QPushButton *EnListeSil = nullptr;

    QLineEdit *MosMosID = nullptr;
    QSpinBox *MosPortL = nullptr;
    QSpinBox *MosPortU = nullptr;
    QCheckBox *MosAkislariTut = nullptr;
    QCheckBox *MosParGizle = nullptr;
    QLineEdit *MosParGizleMetin = nullptr;
    QLineEdit *MosParGizleMetin2 = nullptr;
    QCheckBox *MosBasliktaSayfaGoster = nullptr;
    QCheckBox *MosEkMetinler = nullptr;
    QCheckBox *MosOtoGuncelOtoSec = nullptr;
    QCheckBox *MosLog = nullptr;
    QPushButton *MosBaslat = nullptr;
    QPushButton *MosDurdur = nullptr;
    QLabel *MosDurumEtiket = nullptr;
    QTimer *MosDurumSaat = nullptr;
    QWidget *MosNcsPanel = nullptr;
    QTableWidget *MosListe = nullptr;

    QLineEdit *INewsAdres = nullptr;
    QSpinBox *INewsPort = nullptr;
    QLineEdit *INewsKullanici = nullptr;
    QLineEdit *INewsParola = nullptr;
    QLabel *INewsParolaUyari = nullptr;
    QLineEdit *INewsDizin = nullptr;
    QCheckBox *INewsEnabled = nullptr;
    QCheckBox *INewsLogging = nullptr;
    QCheckBox *INewsFtpSecure = nullptr;
    QCheckBox *INewsFtpPassive = nullptr;
    QCheckBox *INewsFtpBinary = nullptr;
    QCheckBox *INewsCCGizle = nullptr;
    QCheckBox *INewsCCRenkli = nullptr;
    QPlainTextEdit *INewsRundownListe = nullptr;

    QGroupBox *KisayolGrup = nullptr;
    QCheckBox *KisayolAktif = nullptr;
    QWidget *KisayolTusGrup = nullptr;
    QComboBox *Kisayol_BaslatDurdur = nullptr;
    QComboBox *Kisayol_HizYukari = nullptr;
    QComboBox *Kisayol_HizAsagi = nullptr;
    QComboBox *Kisayol_BosEkran = nullptr;
    QComboBox *Kisayol_FtpGuncelle = nullptr;
    QPushButton *KisayolSifirla = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void SayfaGenelKur();
    void SayfaEditorKur();
    void SayfaOnizleKur();
    void SayfaEngineKur();
    void SayfaMosKur();
    void SayfaINewsKur();
    void SayfaKisayolKur();
    void DilListeDoldur();
    void Uygula(bool Buton);
    void RundownSatirTasi(int Yon);

    TAyarStudio &Ayar;
    studio::AyarUygulamaHedef &Hedef;
    TMosYonetim *Mos;
    bool FParolaDegisti = false; // the user typed into the password box
    bool FFontSecildi = false; // the user picked a default font
};

// Opens the settings window modally on tab Sayfa (-1: the tab last shown, kept in Durum); true
// when it was closed with OK. Durum.AyarSayfaSira receives the tab shown at closing.
bool OpenSettingsDialog(qint8 Sayfa, TAyarStudio &Ayar, TAyarDurum &Durum,
                        studio::AyarUygulamaHedef &Hedef, TMosYonetim *Mos, QWidget *Ust);

namespace TProYardimci {
// The open settings window's texts in the loaded language.
void DilUygula_StudioAyarlar();
} // namespace TProYardimci
