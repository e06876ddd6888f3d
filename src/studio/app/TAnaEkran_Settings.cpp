// The main window's side of the settings window, the about box and the release check: the
// settings and about buttons, the status bar's links, what Apply changes in the running studio,
// and the main window's texts in the loaded language.

#include "TAnaEkran.h"

#include <common/TAyarStudio.h>
#include <common/TProYardimci_Dil.h>
#include <common/TProYardimci_Gunluk.h>
#include <newsroom/TMosYonetim.h>
#include <studio/editor/colorgridpicker.h>
#include <studio/editor/editorpane.h>
#include <studio/rundowns/TAyarAkisSec.h>
#include <studio/settings/TAyarEkran.h>
#include <studio/settings/THakkindaEkran.h>
#include <studio/settings/updatecheck.h>
#include <studio/settings/windowtexts.h>
#include <tessaris/TGlobalTuslar.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

// What Apply changes in the running main window.
class AnaEkranAyarHedef : public studio::AyarUygulamaHedef
{
public:
    // Keeps a reference and owns nothing, so it must not outlive the main window;
    // OpenSettingsDialog creates it on the stack for a single call.
    explicit AnaEkranAyarHedef(TAnaEkran &Ekran)
        : e(Ekran)
    { }

    void GunlukAyarla() override { TProYardimci::GunlukAyarla(e.Ayar); }

    // Without a timer there is nothing to set. When active, start() also restarts a timer that is
    // already running, so the new interval counts from now.
    void OnizleSaatAyarla(bool Aktif, int Aralik) override
    {
        if (!e.EkranYakalaSaat)
            return;
        if (!Aktif) {
            e.EkranYakalaSaat->stop();
            return;
        }
        e.EkranYakalaSaat->setInterval(Aralik);
        e.EkranYakalaSaat->start();
    }

    // Right-to-left is switched off before the button is hidden, or the document would stay that
    // way with no button to turn it back. setChecked emits no clicked signal, so the handler is
    // called by hand.
    void RtlButonAyarla(bool Gorunur) override
    {
        QToolButton *rtl = e.EditorPanel->MenuBelgeRtl;
        if (!Gorunur && rtl->isChecked()) {
            rtl->setChecked(false);
            e.EditorPanel->MenuBelgeRtlClick();
        }
        e.EditorPanel->SetRtlOffered(Gorunur);
    }

    // Replaces the rows in one go. The new items carry no highlight, even if the rundown now in
    // the editor is among them.
    void AkisListeInewsDoldur(const QStringList &Akislar) override
    {
        if (e.AkisListeInews) {
            e.AkisListeInews->clear();
            e.AkisListeInews->addItems(Akislar);
        }
    }

    // The texts are applied after the language is loaded, since they come from it. A failed load
    // is just logged and the remaining steps still run, so the choice is saved either way; a
    // failed save is also shown on the settings window.
    void DilUygula(const QString &Dil) override
    {
        e.Ayar.AktifDil = Dil;
        if (const auto yukle = TProYardimci::DilYukle(Dil); !yukle)
            TProYardimci::GunlukYaz(yukle.error());
        TProYardimci::DilUygula_StudioAna();
        if (const auto kayit = e.Ayar.AyarlariKaydet_Global(); !kayit) {
            TProYardimci::GunlukYaz(kayit.error());
            TAyarEkran::MesajGoster()(TAyarEkran::AyarEkran(), kayit.error());
        }
    }

    void EngineListeDoldur() override { e.EngineListeDoldur(); }
    void EditorStilAyarla() override { e.EditorStilAyarla(); }

    // The handler is called by hand, as setChecked alone does not emit clicked and the preview
    // would not follow the button.
    void OnizleFlipAyarla(bool Flip) override
    {
        e.OnizleFlip->setChecked(Flip);
        e.OnizleFlipClick();
    }

    void AyarEkranDilUygula() override { TProYardimci::DilUygula_StudioAyarlar(); }

    // The keys are set before the switch, so that turning the hotkeys on already works with the
    // new ones.
    void GlobalTuslarAyarla(bool Aktif, const QList<int> &Tuslar) override
    {
        e.GlobalHotkeys->SetTuslar(Tuslar);
        e.GlobalHotkeys->SetAktif(Aktif);
    }

private:
    TAnaEkran &e;
};

// Runs Tikla when the watched label is clicked.
class TiklamaFiltre : public QObject
{
public:
    // The parent owns the filter and deletes it with itself, so whatever Tikla captures has to
    // live as long as that parent.
    TiklamaFiltre(QObject *parent, std::function<void()> Tikla)
        : QObject(parent)
        , m_tikla(std::move(Tikla))
    { }

protected:
    // The release of any mouse button counts as a click. Returning true ends the event here, so
    // the label itself does not get the release; other events pass through.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            m_tikla();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_tikla;
};

// The visible text is a mere symbol or letter, so the tooltip also serves as the accessible name
// for screen readers.
QToolButton *MenuDugme(const char *Ad, const QString &Metin, const QString &Ipucu, QWidget *Ust)
{
    auto *dugme = new QToolButton(Ust);
    dugme->setObjectName(QLatin1String(Ad));
    dugme->setText(Metin);
    dugme->setToolTip(Ipucu);
    dugme->setAccessibleName(Ipucu);
    dugme->setAutoRaise(true);
    return dugme;
}

} // namespace

// Places and connects the buttons, names the editor's buttons for the window texts, and installs
// the rundown picker and the delayed release check. EditorPanel and the status bar's widgets must
// have been built before.
void TAnaEkran::AyarlarKur()
{
    MenuAyarAc = MenuDugme("MenuAyarAc", QStringLiteral("\u2699"), QStringLiteral("Settings"),
                           EditorPanel->PanelOrtaAlt);
    MenuHakkinda = MenuDugme("MenuHakkinda", QStringLiteral("i"), QStringLiteral("About"),
                             EditorPanel->PanelOrtaAlt);
    // In the editor's lower tool bar, which has room beside the zoom.
    EditorPanel->AddLowerTool(MenuAyarAc);
    EditorPanel->AddLowerTool(MenuHakkinda);
    connect(MenuAyarAc, &QToolButton::clicked, this, &TAnaEkran::MenuAyarAcClick);
    connect(MenuHakkinda, &QToolButton::clicked, this, &TAnaEkran::MenuHakkindaClick);
    connect(DurumBaglanti, &QToolButton::clicked, this, &TAnaEkran::DurumBaglantiClick);
    connect(DurumBaglantiAdres, &QPushButton::clicked, this, &TAnaEkran::DurumBaglantiClick);
    DurumSurumDenetle->setCursor(Qt::PointingHandCursor);
    // The click is caught by an event filter, as the label is watched and not connected. It is the
    // filter's parent, so the two go together.
    DurumSurumDenetle->installEventFilter(
        new TiklamaFiltre(DurumSurumDenetle, [this] { DurumSurumDenetleClick(); }));

    // The editor's buttons by the names the window texts know them by.
    const std::pair<QWidget *, const char *> adlar[] = {
        {EditorPanel->MenuDosyaYeni, "MenuDosyaYeni"},
        {EditorPanel->MenuDosyaAc, "MenuDosyaAc"},
        {EditorPanel->MenuDosyaKaydet, "MenuDosyaKaydet"},
        {EditorPanel->MenuDosyaYeniAdlaKaydet, "MenuDosyaYeniAdlaKaydet"},
        {EditorPanel->MenuDosyaYazdir, "MenuDosyaYazdir"},
        {EditorPanel->MenuDuzenTumunuSec, "MenuDuzenTumunuSec"},
        {EditorPanel->MenuBelgeMarjin, "MenuBelgeMarjin"},
        {EditorPanel->MenuBelgeRtl, "MenuBelgeRtl"},
        {EditorPanel->MenuFontListe, "MenuFontListe"},
        {EditorPanel->MenuFontBoyut, "MenuFontBoyut"},
        {EditorPanel->MenuDuzenKes, "MenuDuzenKes"},
        {EditorPanel->MenuDuzenKopyala, "MenuDuzenKopyala"},
        {EditorPanel->MenuDuzenYapistir, "MenuDuzenYapistir"},
        {EditorPanel->MenuAltGeriAl, "MenuAltGeriAl"},
        {EditorPanel->MenuAltIleriAl, "MenuAltIleriAl"},
        {EditorPanel->MenuHizalaSol, "MenuHizalaSol"},
        {EditorPanel->MenuHizalaOrta, "MenuHizalaOrta"},
        {EditorPanel->MenuHizalaSag, "MenuHizalaSag"},
        {EditorPanel->MenuHizalaGenis, "MenuHizalaGenis"},
        {EditorPanel->MenuDigerBicimBaslik, "MenuDigerBicimBaslik"},
        {EditorPanel->MenuDigerBicimTemizle, "MenuDigerBicimTemizle"},
        {EditorPanel->MenuDigerAralik, "MenuDigerAralik"},
        {EditorPanel->MenuBelgeBuyukHarfler, "MenuBelgeBuyukHarfler"},
        {EditorPanel->MenuKelimeBilgi, "MenuKelimeBilgi"},
        {EditorPanel->EditorOlcekYuzde, "EditorOlcekYuzde"},
        {EditorPanel->MenuRenkYazi, "MenuRenkYazi"},
        {EditorPanel->MenuRenkFirca, "MenuRenkFirca"},
        {EditorPanel->MenuSayfaRenkYazi, "MenuSayfaRenkYazi"},
        {EditorPanel->MenuSayfaRenkZemin, "MenuSayfaRenkZemin"},
    };
    // A null button is skipped and an object name given elsewhere is kept, so the table fills gaps
    // and overrides nothing.
    for (const auto &[kontrol, ad] : adlar)
        if (kontrol && kontrol->objectName().isEmpty())
            kontrol->setObjectName(QLatin1String(ad));
    // The editor's buttons that stand for its actions, by the actions' names.
    const std::pair<QWidget *, const char *> eylemler[] = {
        {EditorPanel->MenuDosyaYeni, "HtActionNew"},
        {EditorPanel->MenuDosyaAc, "HtFileOpen"},
        {EditorPanel->MenuDosyaKaydet, "HtFileSave"},
        {EditorPanel->MenuDosyaYeniAdlaKaydet, "HtFileSaveAs"},
        {EditorPanel->MenuDuzenKes, "HtActionCut"},
        {EditorPanel->MenuDuzenKopyala, "HtActionCopy"},
        {EditorPanel->MenuDuzenYapistir, "HtActionPaste"},
        {EditorPanel->MenuAltGeriAl, "HtActionUndo"},
        {EditorPanel->MenuAltIleriAl, "HtActionRedo"},
        {EditorPanel->MenuHizalaSol, "HtActionAlignLeft"},
        {EditorPanel->MenuHizalaOrta, "HtActionAlignCenter"},
        {EditorPanel->MenuHizalaSag, "HtActionAlignRight"},
        {EditorPanel->MenuHizalaGenis, "HtActionAlignFull"},
        {EditorPanel->MenuDigerBicimBaslik, "HtActionSetHeader"},
    };
    // Set in addition to the object name: MenuDosyaYeni, for one, can be found both by its own
    // name and by HtActionNew.
    for (const auto &[kontrol, eylem] : eylemler)
        if (kontrol)
            kontrol->setProperty(studio::kMetinEylem, QString::fromLatin1(eylem));

    // The settings window's "+" beside its rundown list: the picker, connected with the iNews
    // settings as last applied and rooted at the initial folder as typed.
    TAyarEkran::RundownSecici() = [this](TAyarEkran &Ekran) {
        // The chosen rundown goes back to the settings window through the callback, and nothing
        // here writes it to Ayar. The stored function holds the main window's pointer, so it may
        // be used only while that window exists.
        OpenRundownPicker(
            Ayar.INews, Ekran.INewsDizin->text(),
            [&Ekran](const QString &Akis) { Ekran.INewsRundownListeEkle(Akis); }, &Ekran);
    };

    // The silent release check, 10 s after start; a newer release shows the status-bar notice.
    SurumDenetleyici = new studio::SurumDenetleyici(studio::SurumKaynak(), this);
    // With this as the context object, the call is dropped if the window is destroyed within the
    // ten seconds.
    QTimer::singleShot(10000, this, [this] {
        studio::SonSurumDenetle(*SurumDenetleyici, true, this, Ayar.AktifDil, Ayar.SistemDil,
                                [this](bool Yeni, bool) {
                                    // The callback can show the notice but does not hide it; a
                                    // result without a newer release leaves the panel as it was.
                                    if (Yeni)
                                        DurumSurumDenetlePanel->show();
                                });
    });
}

// The leading :: picks the free function; without it the name would find this member. The target
// lives on the stack, so the dialog must be done with it when the call returns.
bool TAnaEkran::OpenSettingsDialog(qint8 Sayfa)
{
    AnaEkranAyarHedef hedef(*this);
    return ::OpenSettingsDialog(Sayfa, Ayar, AyarDurum, hedef, MosYonetim, this);
}

// The editor's style is set once more when the dialog returns true; DurumBaglantiClick ignores
// that result.
void TAnaEkran::MenuAyarAcClick()
{
    if (OpenSettingsDialog(-1))
        EditorStilAyarla();
}

void TAnaEkran::DurumBaglantiClick()
{
    OpenSettingsDialog(3);
}

void TAnaEkran::MenuHakkindaClick()
{
    OpenAboutBox(this);
}

// The same check as the one after start, with the silent flag off and without the callback, so the
// notice panel is not touched from here.
void TAnaEkran::DurumSurumDenetleClick()
{
    studio::SonSurumDenetle(*SurumDenetleyici, false, this, Ayar.AktifDil, Ayar.SistemDil);
}

namespace TProYardimci {

// May be called before the main window exists, in which case there is nothing to translate yet.
void DilUygula_StudioAna()
{
    TAnaEkran *ekran = TAnaEkran::AnaEkran();
    if (!ekran)
        return;
    // The general texts go first. The connection text is then written again by DurumBaglantiYaz,
    // so that it is the last to be set, provided its button has already been built.
    studio::MetinleriUygula(ekran, studio::StudioAnaMetinler());
    if (ekran->DurumBaglantiAdres)
        ekran->DurumBaglantiYaz();
}

} // namespace TProYardimci
