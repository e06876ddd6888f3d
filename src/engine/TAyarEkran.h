#pragma once

// The engine's modal settings window: the settings record on tabs, Apply / OK / Cancel, the
// allowed client addresses and the connected clients. One at a time; main thread.

#include "ayarekranmodel.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QGroupBox;
class TQNEngine;

class TAyarEkran : public QDialog
{
    Q_OBJECT

public:
    // The open window; nullptr while none is open.
    static TAyarEkran *Acik();

    explicit TAyarEkran(TQNEngine &Engine);
    ~TAyarEkran() override;

    // The control values as Apply takes them.
    engine::AyarEkranDegerler Degerler() const;
    const engine::NetAdresListe &AdresListe() const { return m_adresler; }

    void KomutUygulaClick();
    void KomutTamamClick();
    void KomutVazgecClick();
    // Adds the typed address; an invalid address or a full list shows its message.
    void NetAdresEkleClick();
    void NetAdresSilClick();
    // Refills the connected clients from the engine's command server.
    void NetAktifListeDoldur();
    void PointerSifirlaClick();
    // The bar sliders: their hints and the engine's bar, live.
    void PointerBarKonumChange();
    // The stream panel is enabled only while the stream is active.
    void NdiAktifChange();
    // A preset sets the stream's size, frame rate and interleaving; "Custom..." leaves them.
    void NdiPresetChange();
    // The user changed the size, frame rate or interleaving: the preset becomes "Custom...".
    void NdiCozunurlukChange();

    QTabWidget *Sayfalar;
    QCheckBox *PromptPerformansYuksek;
    QComboBox *PromptBosEkran;
    QCheckBox *PromptFareGizle;
    QCheckBox *PromptLog;
    QComboBox *PointerTipCmb;
    QToolButton *PointerGoster;
    QStackedWidget *PointerSayfa;
    QSlider *PointerOkKonum;
    QRadioButton *PointerOkYerSol;
    QRadioButton *PointerOkYerSag;
    QSlider *PointerBarKonum;
    QSlider *PointerBarBoyut;
    QSlider *PointerBarAlfa;
    QPushButton *PointerSifirla;
    QComboBox *PromptHizFaktor;
    QCheckBox *PromptHizMakArtir;
    QCheckBox *KontrolTersTuslar;
    QCheckBox *KontrolTersFare;
    QCheckBox *KontrolTersJOG;
    QCheckBox *KontrolTersRF;
    QComboBox *PromptEkranSira;
    QComboBox *PromptCozunurluk;
    QCheckBox *OutputEkranFlip;
    QCheckBox *OutputEkranMirror;
    QComboBox *OutputDecklink;
    QComboBox *OutputDecklinkMod;
    QLabel *OutputDecklinkModBilgi;
    QCheckBox *OutputCihazFlip;
    QCheckBox *OutputCihazMirror;
    QCheckBox *OutputEkranGizle;
    QCheckBox *NdiAktif;
    QWidget *NdiPanel;
    QLineEdit *NdiYayinAdi;
    QComboBox *NdiPreset;
    QComboBox *NdiCozunurluk;
    QComboBox *NdiFps;
    QCheckBox *NdiInterlace;
    QCheckBox *NdiFlip;
    QCheckBox *NdiMirror;
    QLabel *NetIP;
    QSpinBox *NetPort;
    QCheckBox *NetAktif;
    QGroupBox *NetAdresGrup;
    QRadioButton *NetAdresTumu;
    QRadioButton *NetAdresKisitla;
    QLineEdit *NetAdresGir;
    QPushButton *NetAdresEkle;
    QPushButton *NetAdresSil;
    QListWidget *NetAdresListe;
    QListWidget *NetAktifListe;
    QPushButton *KomutTamam;
    QPushButton *KomutVazgec;
    QPushButton *KomutUygula;

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void done(int r) override;

private:
    void FormCreate();
    void OutputDecklinkChange();
    void OutputDecklinkModChange();
    void NetAdresKisitlaChange();
    void AdresListeGoster(int Secilen);
    // The Reading tab's picture of the pointer, from the controls.
    void OnizlemeCiz();

    TQNEngine &m_engine;
    QWidget *m_onizleme = nullptr; // the pointer picture
    engine::NetAdresListe m_adresler;
};

namespace TProYardimci {
// The language texts of the open settings window.
void DilUygula_EngineAyarlar();
// The main window's texts: it has none to set.
void DilUygula_EngineAna();
} // namespace TProYardimci

// Opens the settings window over Engine, modal; when one is open already, brings it forward.
TAyarEkran *OpenEngineSettingsDialog(TQNEngine &Engine);
