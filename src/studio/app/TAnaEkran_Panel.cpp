// The engine control panel, the preview and the device list on the main window: the controls,
// their handlers and the window's side of the panel logic (studio/panel). What each trigger
// sends is decided there; here the controls are read and set.

#include "TAnaEkran.h"

#include "TProYardimci_Studio.h"

#include <common/TAyarStudio.h>
#include <common/TProYardimci_Dil.h>
#include <common/TProYardimci_Gunluk.h>
#include <common/widgethelpers.h>
#include <script/HtmlEditorYardimci.h>
#include <studio/editor/editorpane.h>
#include <studio/editor/scripteditor.h>
#include <studio/link/TIstemciYonetim.h>
#include <studio/link/statusframe.h>
#include <studio/panel/devicegrid.h>
#include <studio/panel/enginepanel.h>
#include <studio/panel/enginestartwait.h>
#include <studio/panel/panelfold.h>
#include <studio/panel/panelsizes.h>
#include <studio/panel/preview.h>
#include <studio/panel/previewcapture.h>
#include <studio/panel/previewdecoder.h>
#include <tessaris/TGlobalTuslar.h>
#include <tessaris/display.h>

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Builds the engine controls, preview, spot texts, speed column and device list, and carries
// events between them and the panel logic. PanelKur creates the widgets and must run before the
// handlers that use them; PanelLinkBagla then ties in the link, whose frames set the grid, the
// slider and the picture. Clicks go to FPanel, which reaches back into the window through
// PanelPencere, while raw events pass through PanelSuzgec to PanelOlay. A connect goes to
// EngineBagla directly, or by way of FEngineBekle when a local engine has just been started.
// Folding a panel recomputes the heights of its neighbours.
constexpr char kAktifRenk[] = "#7FFFD4"; // aquamarine: connected, live update, pass-through
// Milliseconds between two ticks of the capture timer: 50 gives at most about 20 pictures a
// second.
constexpr int kEkranYakalaIlkAralik = 50;
// The status text while a local engine the studio started is awaited.
QString EngineBaslatiliyor()
{
    // EngineBaslatmaYazisiKaldir recognises the waiting text by comparing it with this one, so
    // whoever shows it must take it from here; a text worded elsewhere would stay in the status
    // panel.
    return TProYardimci::Dil(QStringLiteral("Studio.Main_EngineStarting"),
                             QStringLiteral("Starting the prompter engine..."));
}

// Ust must already have a layout, since the button is appended to it unchecked; the order of the
// calls is therefore the order on the panel. The caption doubles as the accessible name, so a
// button without text needs one set afterwards.
QPushButton *Dugme(const QString &Yazi, const char *Ad, QWidget *Ust, bool Secmeli = false)
{
    auto *dugme = new QPushButton(Yazi, Ust);
    dugme->setObjectName(QLatin1String(Ad));
    dugme->setAccessibleName(Yazi);
    dugme->setCheckable(Secmeli);
    Ust->layout()->addWidget(dugme);
    return dugme;
}

// Shows or hides what a panel holds below its header bar Bar. Folded away are only the parts
// that showed, and only those come back.
void PanelIcerikGoster(QWidget *Panel, QWidget *Bar, bool Goster)
{
    // The mark sits on the hidden widget itself as a dynamic property, so no list of folded parts
    // has to be kept between two calls or cleaned up when a part is deleted.
    static const char kKatlandi[] = "quillonFoldedAway";
    // Direct children are enough, because hiding one takes its contents along; marking deeper
    // widgets would disturb what they hide for reasons of their own.
    for (QWidget *parca : Panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (parca == Bar)
            continue;
        // isHidden() is true just for a part that was hidden itself. isVisible() would be false
        // for every part while the window is not shown, and a fold at that time would mark
        // nothing.
        if (!Goster && !parca->isHidden()) {
            parca->setProperty(kKatlandi, true);
            parca->hide();
        } else if (Goster && parca->property(kKatlandi).toBool()) {
            // An invalid QVariant removes the property. If the mark stayed, a later expand would
            // bring back a part that other code had hidden in the meantime.
            parca->setProperty(kKatlandi, QVariant());
            parca->show();
        }
    }
}

// A header bar's title, before its buttons.
QLabel *BaslikYazi(QWidget *Bar, const char *Ad, const QString &Yazi)
{
    auto *baslik = new QLabel(Yazi, Bar);
    baslik->setObjectName(QLatin1String(Ad));
    // Position 0 puts the title ahead of the button already in the bar, and stretch 1 lets it take
    // the free width, which pushes the button to the far end.
    static_cast<QBoxLayout *>(Bar->layout())->insertWidget(0, baslik, 1);
    return baslik;
}

// A button in its active state shows its text in aquamarine on a dark face, with a light frame
// while it has the keyboard's focus; in its plain state (the light greys and white of a dark
// theme) it keeps the window's own look.
void YaziRengi(QWidget *Kontrol, const QString &Renk)
{
    // Any colour but the active one just clears the style sheet. "#DCDCDC", "#F0F8FF" and
    // "#FFFFFF" from the callers thus all mean the same plain state, and their values are never
    // drawn.
    if (Renk.compare(QLatin1String(kAktifRenk), Qt::CaseInsensitive) != 0) {
        Kontrol->setStyleSheet(QString());
        return;
    }
    Kontrol->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background-color: #303030; border: 1px solid "
                       "#505050; padding: 3px 6px; } QPushButton:pressed, QPushButton:checked "
                       "{ background-color: #202020; } QPushButton:disabled { color: #707070; }"
                       " QPushButton:focus { border: 1px solid #F0F0F0; }")
            .arg(Renk));
}

} // namespace

// Hands the events of the panel's controls to the window's panel handler.
class PanelSuzgec : public QObject
{
public:
    // The handler arrives as a member pointer formed inside TAnaEkran, so the filter can call it
    // without needing access to the window's members by name.
    PanelSuzgec(TAnaEkran *Pencere, bool (TAnaEkran::*Isle)(QObject *, QEvent *))
        : FPencere(Pencere)
        , FIsle(Isle)
    { }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // The handler's answer is the filter's answer: true keeps the event from the watched
        // control, false lets the control handle it as usual.
        return (FPencere->*FIsle)(Watched, Event);
    }

private:
    TAnaEkran *FPencere;
    bool (TAnaEkran::*FIsle)(QObject *, QEvent *);
};

// The window as the panel logic sees it.
class PanelPencere : public panel::PanelHost
{
public:
    // Holds a plain reference, so it must not be used after the window is gone; the window keeps
    // it in FPanelHost.
    explicit PanelPencere(TAnaEkran &Pencere)
        : E(Pencere)
    { }

    bool IstemciKomutGonder(const QString &Komut, const QString &Par1, const QString &Par2) override
    {
        return E.IstemciKomutGonder(Komut, Par1, Par2);
    }
    // The pointer is tested first, so a question asked before the link object exists is answered
    // with "not connected".
    bool engineConnected() const override { return E.IstemciYonetim && E.IstemciYonetim->Bagli(); }
    bool localEngineChosen() override
    {
        // This question can change the list: with nothing selected (index -1) it selects entry 0,
        // the local engine, and then answers true.
        if (E.EngineListe->currentIndex() < 0)
            E.EngineListe->setCurrentIndex(0);
        return E.EngineListe->currentIndex() == 0;
    }
    void connectEngine() override
    {
        // setChecked() does not emit clicked, so the handler is called by hand. EngineBaglanClick
        // works as a toggle: called while linked or while waiting for an engine, it would
        // disconnect or cancel instead, so this is for the unconnected state.
        E.EngineBaglan->setChecked(true);
        E.EngineBaglanClick();
    }
    bool engineStarting() const override { return E.FEngineBekle->waiting(); }
    panel::PushContent pushContent() override
    {
        // Everything a push needs is read here in one go, so text, style lines, page colour and
        // marker belong to the same moment.
        panel::PushContent content;
        content.html = E.EditorMetin();
        content.styleLines = E.EditorStilSatirlar();
        content.pageColour = QColor::fromRgba(E.EditorPanel->PageBackground());
        content.marker = markerState();
        return content;
    }
    panel::MarkerState markerState() override
    {
        // The values are matched to MarkerState by position: margin switch, default margin,
        // pointer switch, right to left. Three of them are switches, so two in swapped places
        // would still compile.
        return {E.EditorPanel->MenuBelgeMarjin->isChecked(), E.Ayar.Editor_DefaultMarjin,
                E.OnizleEngineIsaretci->isChecked(), E.EditorPanel->MenuBelgeRtl->isChecked()};
    }
    void insertCursorMarker() override
    {
        // textCursor() returns a copy. The insertion changes the document, but the editor takes
        // over the copy's position and selection only through setTextCursor().
        QTextCursor imlec = E.Editor->textCursor();
        InsertPrompterCursor(imlec);
        E.Editor->setTextCursor(imlec);
    }
    void previewFollowsButton() override { E.OnizleKomutAktifClick(); }
    void speedStep(int step) override
    {
        // The speed buttons and the wheel come through here. acceptedSpeed() judges the step from
        // the present value, and an empty answer leaves the slider alone. Nothing is sent from
        // here: a changed slider value reaches the panel logic through HizBarValueChanged.
        if (const auto deger = panel::acceptedSpeed(E.HizBar->value(), E.HizBar->value() + step))
            E.HizBar->setValue(*deger);
    }
    void toggleBlankScreen() override
    {
        // toggle() emits no clicked signal, so the handler is called by hand, and after it,
        // because the handler reads the button's new state.
        E.OnizleBosEkran->toggle();
        E.OnizleBosEkranClick();
    }
    void reloadRundown() override { E.AkisListeInewsDblClick(); }

private:
    TAnaEkran &E;
};

void TAnaEkran::PanelKur()
{
    // The order matters: the panel logic takes the host by reference, and the set-up below already
    // calls FPanel, for instance through HizBarValueChanged(0), and installs the filter on the
    // controls as they are made.
    FPanelHost = std::make_shared<PanelPencere>(*this);
    FPanel = std::make_shared<panel::EnginePanel>(*FPanelHost, SunucuBaslatGonderilecek);
    FPanelSuzgec = std::make_shared<PanelSuzgec>(this, &TAnaEkran::PanelOlay);

    // The panel's titles: the control buttons, the preview and the speed column.
    const auto baslik = [](const char *Ad, const QString &Yazi, QWidget *Ust) {
        auto *etiket = new QLabel(Yazi, Ust);
        etiket->setObjectName(QLatin1String(Ad));
        // With a fixed vertical policy the titles keep their height when the column grows, leaving
        // the extra room to the parts below them.
        etiket->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        return etiket;
    };
    KontrolBaslik = baslik("KontrolBaslik", QStringLiteral("Control Panel"), PanelSagEngine);
    // Inserted at the top because PanelSagEngine already has its panels; the other two titles can
    // be appended, as they go in before their controls.
    static_cast<QVBoxLayout *>(PanelSagEngine->layout())->insertWidget(0, KontrolBaslik);
    OnizleBaslik = baslik("OnizleBaslik", QStringLiteral("Prompter Screen"), PanelOnizle);
    PanelOnizle->layout()->addWidget(OnizleBaslik);
    HizBaslik = baslik("HizBaslik", QStringLiteral("Speed"), PanelKumanda);
    HizBaslik->setAlignment(Qt::AlignCenter);
    PanelKumanda->layout()->addWidget(HizBaslik);

    // The big control buttons, in two rows: sending and running above, jumps below. Each row
    // shares its own width out, and the buttons are drawn at the engine panel's scale
    // (PanelKontrolResized).
    PanelEngineButonlar = new QWidget(PanelKontrol);
    PanelEngineButonlar->setObjectName(QStringLiteral("PanelEngineButonlar"));
    auto *kontrolSatirlar = new QVBoxLayout(PanelEngineButonlar);
    kontrolSatirlar->setContentsMargins(0, 0, 0, 0);
    kontrolSatirlar->setSpacing(2);
    // The rows are kept as members because PanelKontrolResized walks them to measure and size the
    // buttons; addLayout() gives them their parent.
    FKontrolSatirlar = {new QHBoxLayout, new QHBoxLayout};
    for (QHBoxLayout *satir : FKontrolSatirlar) {
        satir->setSpacing(2);
        kontrolSatirlar->addLayout(satir);
    }
    PanelKontrol->layout()->addWidget(PanelEngineButonlar);
    const auto kontrolDugme = [this](const QString &Yazi, const char *Ad, int Satir, int) {
        auto *dugme = new QPushButton(Yazi, PanelEngineButonlar);
        dugme->setObjectName(QLatin1String(Ad));
        dugme->setAccessibleName(Yazi);
        // Equal stretch within a row. The upper row gets four buttons and the lower one five, so
        // at the same panel width the upper ones come out wider.
        FKontrolSatirlar[Satir]->addWidget(dugme, 1);
        return dugme;
    };
    PromptGuncelle = kontrolDugme(QStringLiteral("Update"), "PromptGuncelle", 0, 0);
    PromptGuncelle->setToolTip(QStringLiteral("Send the script (right click: live update)"));
    // The right button switches the live update in PanelOlay. Without this policy the same click
    // could also raise a context menu request that travels on to the parent.
    PromptGuncelle->setContextMenuPolicy(Qt::PreventContextMenu);
    PromptGuncelle->installEventFilter(FPanelSuzgec.get());
    PromptVer = kontrolDugme(QStringLiteral("Send+Reset"), "PromptVer", 0, 1);
    PromptVer->setAccessibleName(QStringLiteral("Send and reset"));
    PromptBaslat = kontrolDugme(QStringLiteral("Start"), "PromptBaslat", 0, 2);
    PromptDurdur = kontrolDugme(QStringLiteral("Stop"), "PromptDurdur", 0, 3);
    PrompterHabereGit = kontrolDugme(QStringLiteral("Cursor"), "PrompterHabereGit", 1, 0);
    PrompterHabereGit->setToolTip(QStringLiteral("Go to the editor's cursor"));
    PromptGitBas = kontrolDugme(QStringLiteral("Top"), "PromptGitBas", 1, 1);
    PromptGitOnceki = kontrolDugme(QStringLiteral("Previous"), "PromptGitOnceki", 1, 2);
    // Held down, the button emits clicked again and again, and each one is a further jump; Top and
    // End have no repeat because a second jump would lead to the same place.
    PromptGitOnceki->setAutoRepeat(true);
    PromptGitSonraki = kontrolDugme(QStringLiteral("Next"), "PromptGitSonraki", 1, 3);
    PromptGitSonraki->setAutoRepeat(true);
    PromptGitSon = kontrolDugme(QStringLiteral("End"), "PromptGitSon", 1, 4);
    connect(PromptGuncelle, &QPushButton::clicked, this, &TAnaEkran::PromptGuncelleClick);
    connect(PromptVer, &QPushButton::clicked, this, &TAnaEkran::PromptVerClick);
    connect(PromptBaslat, &QPushButton::clicked, this,
            [this] { FPanel->PromptBaslatClick(HizBar->value()); });
    connect(PromptDurdur, &QPushButton::clicked, this, [this] { FPanel->PromptDurdurClick(); });
    connect(PromptGitBas, &QPushButton::clicked, this, [this] { FPanel->PromptGitBasClick(); });
    connect(PromptGitSon, &QPushButton::clicked, this, [this] { FPanel->PromptGitSonClick(); });
    connect(PromptGitOnceki, &QPushButton::clicked, this,
            [this] { FPanel->PromptGitOncekiClick(); });
    connect(PromptGitSonraki, &QPushButton::clicked, this,
            [this] { FPanel->PromptGitSonrakiClick(); });
    connect(PrompterHabereGit, &QPushButton::clicked, this,
            [this] { FPanel->PrompterHabereGitClick(); });

    // Preview frame and picture.
    OnizleCerceve = new QFrame(PanelOnizle);
    OnizleCerceve->setObjectName(QStringLiteral("OnizleCerceve"));
    OnizleCerceve->setAccessibleName(QStringLiteral("Preview"));
    OnizleCerceve->setMinimumHeight(120);
    // The Keys button gives up its pass-through when it loses the focus, so a click on the preview
    // must not draw the focus to itself.
    OnizleCerceve->setFocusPolicy(Qt::NoFocus);
    OnizleCerceve->installEventFilter(FPanelSuzgec.get());
    // OnizleYukseklikAyarla reads these margins back from the layout, so a change here carries
    // over into the height calculation.
    static_cast<QVBoxLayout *>(PanelOnizle->layout())->setContentsMargins(16, 16, 16, 0);
    PanelOnizle->layout()->addWidget(OnizleCerceve);
    // The view sits in the frame without a layout; its place comes from OnizleCerceveResize, which
    // has to run whenever the frame or the flip changes.
    Onizle = new panel::PreviewView(OnizleCerceve);
    Onizle->setObjectName(QStringLiteral("Onizle"));
    Onizle->hide();
    FOnizleCozucu = new panel::PreviewDecoder(this);
    connect(FOnizleCozucu, &panel::PreviewDecoder::decoded, Onizle,
            &panel::PreviewView::setPicture);
    // The engine window's picture, captured and scaled off the main thread; one that arrives
    // after the preview was switched off is not shown.
    FOnizleYakalayici = new panel::PreviewCapture(this);
    connect(FOnizleYakalayici, &panel::PreviewCapture::captured, Onizle,
            [this](const QImage &Resim) {
                if (!OnizleKomutAktif->isChecked())
                    return;
                // Compared before setPicture() replaces the old picture. The height is worked out
                // again only for a new picture size, otherwise the column would be measured on
                // each captured picture.
                const bool yeniSekil = Resim.size() != Onizle->picture().size();
                Onizle->setPicture(Resim);
                if (yeniSekil)
                    OnizleYukseklikAyarla();
            });

    OnizleKomutAktif = Dugme(QStringLiteral("Preview"), "OnizleKomutAktif", OnizleKomutPanel, true);
    // Made without a caption, because OnizleFlipClick writes the arrow; Dugme therefore leaves an
    // empty accessible name, which the next line fills.
    OnizleFlip = Dugme(QString(), "OnizleFlip", OnizleKomutPanel, true);
    OnizleFlip->setAccessibleName(QStringLiteral("Flip preview"));
    OnizleEngineIsaretci
        = Dugme(QStringLiteral("Pointer"), "OnizleEngineIsaretci", OnizleKomutPanel, true);
    OnizleBosEkran = Dugme(QStringLiteral("Blank"), "OnizleBosEkran", OnizleKomutPanel, true);
    OnizleKlavye = Dugme(QStringLiteral("Keys"), "OnizleKlavye", OnizleKomutPanel, true);
    OnizleKlavye->setToolTip(QStringLiteral("Pass the keys to the engine"));
    OnizleKlavye->installEventFilter(FPanelSuzgec.get());
    EngineMonitorUygula = Dugme(QStringLiteral("Monitor"), "EngineMonitorUygula", OnizleKomutPanel);
    EngineMonitorUygula->setToolTip(QStringLiteral("Move the engine to the next monitor"));
    EngineIcerikGetir = Dugme(QStringLiteral("Get Text"), "EngineIcerikGetir", OnizleKomutPanel);
    connect(OnizleKomutAktif, &QPushButton::clicked, this, &TAnaEkran::OnizleKomutAktifClick);
    connect(OnizleFlip, &QPushButton::clicked, this, &TAnaEkran::OnizleFlipClick);
    connect(OnizleEngineIsaretci, &QPushButton::clicked, this, [this] {
        // The setting is written in the click handler alone, so setting the button from code or
        // changing the pointer side in the editor does not touch it.
        Ayar.Screen_Isaretci = OnizleEngineIsaretci->isChecked();
        OnizleEngineIsaretciClick();
    });
    connect(OnizleBosEkran, &QPushButton::clicked, this, &TAnaEkran::OnizleBosEkranClick);
    // While the keys go to the engine, the preview frame wears the active colour.
    const auto cerceveStili = [this](bool Basili) {
        OnizleCerceve->setStyleSheet(
            QStringLiteral("QFrame#OnizleCerceve { background: #404040; border: %1; }")
                .arg(Basili ? QStringLiteral("1px solid ") + QLatin1String(kAktifRenk)
                            : QStringLiteral("none")));
    };
    // toggled rather than clicked, because PanelOlay also releases the button from code when the
    // focus leaves it, and the frame's colour has to follow that too.
    connect(OnizleKlavye, &QPushButton::toggled, this, cerceveStili);
    // The button starts released and has sent no signal yet, so the frame gets its first style by
    // hand.
    cerceveStili(false);
    connect(EngineMonitorUygula, &QPushButton::clicked, this,
            [this] { FPanel->EngineMonitorUygulaClick(); });
    connect(EngineIcerikGetir, &QPushButton::clicked, this, &TAnaEkran::EngineIcerikGetirClick);

    // Spot texts, under their header.
    PanelSpotBar = PanelBaslikKur(PanelSpot, "PanelSpotBar", SpotKucultBtn, "SpotKucultBtn",
                                  QStringLiteral("Collapse or expand the spot panel"));
    SpotBaslik = BaslikYazi(PanelSpotBar, "SpotBaslik", QStringLiteral("Spot Message"));
    auto *spotSatir1 = new QWidget(PanelSpot);
    // The layout has to be there before Dugme is called with this row, since it adds to
    // Ust->layout() unchecked.
    spotSatir1->setLayout(new QHBoxLayout);
    spotSatir1->layout()->setContentsMargins(0, 0, 0, 0);
    auto *spotSatir2 = new QWidget(PanelSpot);
    spotSatir2->setLayout(new QHBoxLayout);
    spotSatir2->layout()->setContentsMargins(0, 0, 0, 0);
    PanelSpot->layout()->addWidget(spotSatir1);
    PanelSpot->layout()->addWidget(spotSatir2);
    static_cast<QVBoxLayout *>(PanelSpot->layout())->addStretch(1); // open taller: rows on top
    SpotYazi = new QComboBox(spotSatir1);
    SpotYazi->setObjectName(QStringLiteral("SpotYazi"));
    SpotYazi->setAccessibleName(QStringLiteral("Spot text"));
    SpotYazi->setEditable(true);
    // Enter in an editable box would otherwise add the typed text to the list by itself; the
    // entries are to come from the spot history through SpotGecmisGoster.
    SpotYazi->setInsertPolicy(QComboBox::NoInsert);
    SpotYazi->setMaxVisibleItems(12);
    // Typing stops at 50 characters (a pasted text is cut there).
    SpotYazi->lineEdit()->setMaxLength(panel::SpotHistory::kMaxTextLength);
    // Enter sends. The box has the focus and hands its keys to its line edit itself, past any
    // filter there: the box's own events are the ones to watch.
    SpotYazi->installEventFilter(FPanelSuzgec.get());
    spotSatir1->layout()->addWidget(SpotYazi);
    static_cast<QHBoxLayout *>(spotSatir1->layout())->setStretch(0, 1);
    SpotYaziGonder = Dugme(QStringLiteral("Text"), "SpotYaziGonder", spotSatir1);
    SpotSaatVer = Dugme(QStringLiteral("Clock"), "SpotSaatVer", spotSatir1);
    SpotTarihVer = Dugme(QStringLiteral("Date"), "SpotTarihVer", spotSatir1);
    SpotSayacYazi = new QLineEdit(spotSatir2);
    SpotSayacYazi->setObjectName(QStringLiteral("SpotSayacYazi"));
    SpotSayacYazi->setAccessibleName(QStringLiteral("Countdown"));
    SpotSayacYazi->setMaxLength(10);
    SpotSayacYazi->setPlaceholderText(QStringLiteral("hh:mm:ss"));
    // This limits the characters, not the meaning: "::" or "99:99:99" pass as well, so
    // SpotSayacVerClick receives a text that need not be a valid time.
    SpotSayacYazi->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9:]{0,10}")), SpotSayacYazi));
    spotSatir2->layout()->addWidget(SpotSayacYazi);
    SpotSayacVer = Dugme(QStringLiteral("Countdown"), "SpotSayacVer", spotSatir2);
    SpotAl = Dugme(QStringLiteral("Hide"), "SpotAl", spotSatir2);
    SpotAl->setAccessibleName(QStringLiteral("Hide spot"));
    connect(SpotYaziGonder, &QPushButton::clicked, this, [this] {
        // The send comes first, because the two calls after it read back the history and the shown
        // spot, which it may have changed.
        FPanel->SpotYaziGonderClick(SpotYazi->currentText());
        SpotGecmisGoster();
        SpotGuncelle();
    });
    connect(SpotSaatVer, &QPushButton::clicked, this, [this] {
        FPanel->SpotSaatVerClick();
        SpotGuncelle();
    });
    connect(SpotTarihVer, &QPushButton::clicked, this, [this] {
        FPanel->SpotTarihVerClick();
        SpotGuncelle();
    });
    connect(SpotSayacVer, &QPushButton::clicked, this, [this] {
        FPanel->SpotSayacVerClick(SpotSayacYazi->text());
        SpotGuncelle();
    });
    // With a validator set, the line edit emits returnPressed only for an acceptable text; an
    // empty field counts as one here, since the pattern allows zero characters.
    connect(SpotSayacYazi, &QLineEdit::returnPressed, SpotSayacVer, &QPushButton::click);
    connect(SpotSayacYazi, &QLineEdit::textChanged, this,
            [this](const QString &Metin) { Ayar.Spot_TimerText = Metin; });
    connect(SpotAl, &QPushButton::clicked, this, [this] {
        FPanel->SpotAlClick();
        SpotGuncelle();
    });

    // Engine choice, under its header.
    PanelEngineBar
        = PanelBaslikKur(PanelEngine, "PanelEngineBar", EngineKucultBtn, "EngineKucultBtn",
                         QStringLiteral("Collapse or expand the engine panel"));
    EngineBaslik = BaslikYazi(PanelEngineBar, "EngineBaslik", QStringLiteral("Engine"));
    auto *engineSatir = new QWidget(PanelEngine);
    auto *engineSatirYerlesim = new QHBoxLayout(engineSatir);
    engineSatirYerlesim->setContentsMargins(0, 0, 0, 0);
    PanelEngine->layout()->addWidget(engineSatir);
    static_cast<QVBoxLayout *>(PanelEngine->layout())->addStretch(1);
    EngineListe = new QComboBox(engineSatir);
    EngineListe->setObjectName(QStringLiteral("EngineListe"));
    EngineListe->setAccessibleName(QStringLiteral("Engine"));
    // The local engine is always entry 0 and saved engines follow from 1. EngineListeDoldur,
    // EngineBaglanClick and localEngineChosen all count on this position.
    EngineListe->addItem(TProYardimci::Dil(QStringLiteral("Studio.Main_EngineListLocal"),
                                           QStringLiteral("(Local Engine)")));
    engineSatirYerlesim->addWidget(EngineListe, 1);
    EngineBaglan = Dugme(QStringLiteral("Connect"), "EngineBaglan", engineSatir, true);
    YaziRengi(EngineBaglan, QStringLiteral("#DCDCDC"));
    connect(EngineBaglan, &QPushButton::clicked, this, &TAnaEkran::EngineBaglanClick);

    // Speed column.
    HizYukari = Dugme(QStringLiteral("+"), "HizYukari", PanelKumanda);
    HizYukari->setAccessibleName(QStringLiteral("Speed up"));
    HizYukari->setAutoRepeat(true);
    HizBar = new QSlider(Qt::Vertical, PanelKumanda);
    HizBar->setObjectName(QStringLiteral("HizBar"));
    HizBar->setAccessibleName(QStringLiteral("Speed"));
    HizBar->setRange(panel::kSpeedMin, panel::kSpeedMax);
    HizBar->setSingleStep(1);
    // A page step of 1 makes the page keys move the speed as gently as the arrow keys, instead of
    // by Qt's default of 10.
    HizBar->setPageStep(1);
    HizBar->setValue(0);
    HizBar->installEventFilter(FPanelSuzgec.get());
    PanelKumanda->layout()->addWidget(HizBar);
    static_cast<QVBoxLayout *>(PanelKumanda->layout())->setStretchFactor(HizBar, 1);
    PanelKumanda->layout()->setAlignment(HizBar, Qt::AlignHCenter);
    HizAsagi = Dugme(QStringLiteral("-"), "HizAsagi", PanelKumanda);
    HizAsagi->setAccessibleName(QStringLiteral("Speed down"));
    HizAsagi->setAutoRepeat(true);
    HizBarKayanBelgeOran = new QLabel(QStringLiteral("%"), PanelKumanda);
    HizBarKayanBelgeOran->setObjectName(QStringLiteral("HizBarKayanBelgeOran"));
    HizBarKayanBelgeOran->setAlignment(Qt::AlignCenter);
    HizBarKayanBelgeOran->hide();
    PanelKumanda->layout()->addWidget(HizBarKayanBelgeOran);
    // A child of the slider, so the marker's geometry is in the slider's own pixels and moves
    // along with it.
    HizBarKayan = new QFrame(HizBar);
    HizBarKayan->setObjectName(QStringLiteral("HizBarKayan"));
    // The marker lies on top of the slider; without this attribute it would catch the clicks and
    // drags meant for the handle beneath it.
    HizBarKayan->setAttribute(Qt::WA_TransparentForMouseEvents);
    HizBarKayan->setStyleSheet(QStringLiteral("background: rgba(255, 127, 80, 43);"));
    HizBarKayan->hide();
    connect(HizBar, &QSlider::valueChanged, this, &TAnaEkran::HizBarValueChanged);
    connect(HizYukari, &QPushButton::clicked, this, &TAnaEkran::HizYukariClick);
    connect(HizAsagi, &QPushButton::clicked, this, &TAnaEkran::HizAsagiClick);
    // The position marker follows the engine's status, and this signal comes only when a status
    // value changed, not with every repeated frame.
    connect(this, &TAnaEkran::EngineDurumGuncellendi, this, &TAnaEkran::HizBarResize);
    // The slider got its 0 before valueChanged was connected, so the handle's first colour and the
    // panel logic's first value are set by calling the handler directly.
    HizBarValueChanged(0);

    // Device list, under its header; below the rundown panel, a stretch between the two takes
    // what neither uses when both are folded.
    PanelCihazlarBar
        = PanelBaslikKur(PanelCihazlar, "PanelCihazlarBar", CihazlarKucultBtn, "CihazlarKucultBtn",
                         QStringLiteral("Collapse or expand the device list"));
    CihazlarBaslik
        = BaslikYazi(PanelCihazlarBar, "CihazlarBaslik", QStringLiteral("Controller Devices"));
    // Leaves three items in this layout: 0 the rundown panel, 1 the stretch, 2 the device panel.
    // SolAltYerlesim sets the factors by these numbers, so another item in between would shift
    // them.
    static_cast<QVBoxLayout *>(PanelSolAlt->layout())->insertStretch(1, 0);
    // Possible only after PanelBaslikKur, because it reads the fold button's glyph and the header
    // bar's height.
    SolAltYerlesim();
    CihazListe = new QTableWidget(PanelCihazlar);
    CihazListe->setObjectName(QStringLiteral("CihazListe"));
    CihazListe->setAccessibleName(QStringLiteral("Controller devices"));
    panel::setupDeviceGrid(CihazListe);
    // The list stays greyed out until PanelBaglandi reports a link, and is disabled again when the
    // link ends.
    CihazListe->setEnabled(false);
    PanelCihazlar->layout()->addWidget(CihazListe);

    // A local engine the studio has just started: the connect waits until it listens.
    FEngineBekle = new panel::EngineStartWait(this);
    connect(FEngineBekle, &panel::EngineStartWait::finished, this, &TAnaEkran::EngineBaslatildi);

    // Timers.
    DurumSaat = new QTimer(this);
    DurumSaat->setObjectName(QStringLiteral("DurumSaat"));
    // Started by EngineBagla after a connect and stopped by EngineBaglanBirak. ParolaCerceve also
    // starts it on the answer "1" and stops it on any other.
    DurumSaat->setInterval(500);
    connect(DurumSaat, &QTimer::timeout, this, &TAnaEkran::DurumSaatTimer);
    EkranYakalaSaat = new QTimer(this);
    EkranYakalaSaat->setObjectName(QStringLiteral("EkranYakalaSaat"));
    // Setting the interval does not start the timer; OnizleKomutAktifClick starts and stops it
    // together with the view and the decoder.
    EkranYakalaSaat->setInterval(kEkranYakalaIlkAralik);
    connect(EkranYakalaSaat, &QTimer::timeout, this, &TAnaEkran::EkranYakalaSaatTimer);

    // The editor's page style reaches the engine: the style while the live update is on, the
    // margin and pointer side at once.
    connect(EditorPanel, &studio::EditorPane::PageStyleChanged, this,
            [this] { FPanel->YayinStilGuncelle(false); });
    connect(EditorPanel, &studio::EditorPane::PageBackgroundChanged, this,
            [this](quint32 Renk) { FPanel->ZeminRenkDegisti(QColor::fromRgba(Renk)); });
    connect(EditorPanel, &studio::EditorPane::PointerSideChanged, this,
            &TAnaEkran::OnizleEngineIsaretciClick);

    // The panel's state from the settings.
    OnizleKomutAktif->setChecked(Ayar.Preview_Enabled);
    OnizleEngineIsaretci->setChecked(Ayar.Screen_Isaretci);
    // textChanged is already connected, so for an empty setting the default "00:00:00" is written
    // back into Ayar.Spot_TimerText as well.
    SpotSayacYazi->setText(Ayar.Spot_TimerText.isEmpty() ? QStringLiteral("00:00:00")
                                                         : Ayar.Spot_TimerText);
    // Must come before SpotGecmisGoster, which writes the history back to Ayar.Spot_Text; called
    // on an unloaded history, it would overwrite the saved texts.
    FPanel->spotHistory() = panel::SpotHistory::fromSettings(Ayar.Spot_Text);
    SpotGecmisGoster();
    // SpotGecmisGoster puts back the text that stood in the box, which is empty at this point, so
    // the first entry is selected explicitly.
    SpotYazi->setCurrentIndex(0);
    SpotGuncelle();
    OnizleFlip->setChecked(Ayar.Preview_Flip);
    // Called by hand because setChecked() emits no clicked: it writes the arrow and places the
    // view for the loaded flip state.
    OnizleFlipClick();

    // At the first show the window has its size: the engine panel then takes its design width.
    // The editor's tool bars lay themselves out in what is left, so their width does not push
    // the panel out of the window.
    for (QWidget *arac : {PanelOrtaUst, PanelOrtaAlt}) {
        // A minimum width of 0 counts as unset in Qt and would fall back to what the tool bar's
        // layout asks for, so 1 is the smallest value that lifts that limit.
        arac->setMinimumWidth(1);
        arac->setSizePolicy(QSizePolicy::Ignored, arac->sizePolicy().verticalPolicy());
    }
    // On the window itself the filter waits for the first show and then removes itself; on the two
    // panels it stays, to follow their resizing.
    installEventFilter(FPanelSuzgec.get());
    PanelEngine->installEventFilter(FPanelSuzgec.get());
    PanelSagEngine->installEventFilter(FPanelSuzgec.get());

    GlobalHotkeys = new TGlobalTuslar(this);
    connect(GlobalHotkeys, &TGlobalTuslar::OnGlobalTus, this, &TAnaEkran::GlobalTuslar_OnGlobalTus);
    // The handler is connected first, so a key registered here already finds its receiver.
    panel::applyHotkeySettings(*GlobalHotkeys, Ayar);
}

// The link's notices and frames reach the panel too; the window's own handlers, connected
// before, run first.
void TAnaEkran::PanelLinkBagla()
{
    // Needs the link object and the widgets from PanelKur. It may run once per link object,
    // because a second call would connect the handlers again and each frame would be handled
    // twice.
    connect(IstemciYonetim, &TIstemciYonetim::OnMesajGeldi, this, &TAnaEkran::PanelMesajGeldi);
    connect(IstemciYonetim, &TIstemciYonetim::OnBaglandi, this, [this] { PanelBaglandi(true); });
    connect(IstemciYonetim, &TIstemciYonetim::OnBaglantiKesildi, this,
            [this] { PanelBaglandi(false); });
}

// A disconnect can bring this twice, once from EngineBaglanClick and once from the link's own
// signal, so each step sets a fixed state instead of switching one over.
void TAnaEkran::PanelBaglandi(bool Bagli)
{
    HizBarKayan->setVisible(Bagli);
    HizBarKayanBelgeOran->setVisible(Bagli);
    CihazListe->setEnabled(Bagli);
    if (Bagli)
        HizBarResize();
    else
        EngineBaglanBirak(); // the engine may have dropped the link itself
}

void TAnaEkran::EngineBaglanBirak()
{
    // Clearing the flag matters as much as the looks: while it is set, EngineBaglanClick takes the
    // next click as a disconnect, even without a link.
    FBaglantiIsaret = false;
    YaziRengi(EngineBaglan, QStringLiteral("#DCDCDC"));
    EngineListe->setEnabled(true);
    DurumSaat->stop();
    // setChecked() emits no clicked, so releasing the button here does not start a new connect.
    EngineBaglan->setChecked(false);
}

void TAnaEkran::PanelMesajGeldi(const QString &Komut, const QString &Param, const QByteArray &Mesaj)
{
    if (Komut == u"DURUM") {
        bool fazla = false;
        // The grid is filled from each status frame, also from one whose values are the same as
        // before; the comparison in DurumCerceve guards only what follows EngineDurumGuncellendi.
        panel::fillDeviceGrid(CihazListe, panel::deviceRows(QString::fromUtf8(Mesaj), &fazla));
        if (fazla && !FCihazSiniri)
            TProYardimci::GunlukYaz(QStringLiteral("Engine status: more than %1 devices, the "
                                                   "device list shows the first %1")
                                        .arg(panel::kMaxDeviceRows));
        // Remembering the state logs the device limit once when it is passed and not again with
        // each repeated status. A status that fits clears the flag, so passing the limit later is
        // logged anew.
        FCihazSiniri = fazla;
    } else if (Komut == u"HIZ") {
        const std::optional<int> hiz = studio::readSpeed(QString::fromUtf8(Mesaj));
        // A speed outside the range is dropped, because setValue() would clamp it to the nearest
        // end and the slider would run to full speed or its lowest value.
        if (hiz && *hiz >= HizBar->minimum() && *hiz <= HizBar->maximum()
            && *hiz != HizBar->value())
            HizBar->setValue(*hiz);
    } else if (Komut == u"YAYIN" && Param == u"GORUNTU") {
        // Decoded and scaled to the picture's size in device pixels off the main thread.
        FOnizleCozucu->offer(Mesaj, Onizle->size() * Onizle->devicePixelRatioF());
    }
}

void TAnaEkran::EngineListeDoldur()
{
    // The choice is kept as text, since an engine's index may be a different one after the refill.
    const QString secili = ComboSelectedText(EngineListe);
    EngineListe->setUpdatesEnabled(false);
    // Entry 0, the local engine, stays. Removing always at 1 works because the later entries move
    // down each time.
    while (EngineListe->count() > 1)
        EngineListe->removeItem(1);
    EngineListe->addItems(panel::engineListEntries(Ayar.Engine_Liste));
    // If the chosen engine is no longer in the list, findText() gives -1 and nothing is selected;
    // EngineBaglanClick and localEngineChosen then fall back to the local engine.
    if (secili.isEmpty())
        EngineListe->setCurrentIndex(0);
    else
        EngineListe->setCurrentIndex(EngineListe->findText(secili));
    EngineListe->setUpdatesEnabled(true);
}

void TAnaEkran::EngineBaglanClick()
{
    DurumBaglantiYaz();
    // The button works as a toggle. A live link, a connect that succeeded and has not been
    // released, or a wait for a starting engine each turn the click into a disconnect.
    if (IstemciYonetim->Bagli() || FBaglantiIsaret || FEngineBekle->waiting()) {
        if (FEngineBekle->waiting()) {
            FEngineBekle->cancel();
            EngineBaslatmaYazisiKaldir();
            FPanel->EngineWaitCancelled();
        }
        // The panel shows the link closed at once, while its last bytes may still go out.
        if (IstemciYonetim->Bagli())
            IstemciYonetim->BaglantiKes();
        // Needed for a cancelled wait too: no link signal comes then, and this call releases the
        // connect button that was held down during the wait.
        PanelBaglandi(false);
        DurumBaglantiYaz(false);
        return;
    }
    if (EngineListe->currentIndex() < 0)
        EngineListe->setCurrentIndex(0);
    const int sira = EngineListe->currentIndex();
    QString host = QStringLiteral("127.0.0.1");
    int port = Ayar.Engine_LocalPort;
    // Entry 0 is the local engine, so entry n stands for Engine_Liste[n - 1]. With two saved
    // engines, entry 2 takes Engine_Liste[1], while an entry 3 would fail 2 < 2 and fall through
    // to the local engine.
    if (sira >= 1 && sira - 1 < Ayar.Engine_Liste.size()) {
        host = Ayar.Engine_Liste[sira - 1].Adres;
        port = Ayar.Engine_Liste[sira - 1].Port;
    } else {
        // Sets the button only; EngineBagla applies it through OnizleKomutAktifClick, after the
        // wait if there is one.
        OnizleKomutAktif->setChecked(true);
        // An engine started just now listens only after a while: the connect waits for it,
        // with the connect button held down meanwhile.
        if (port > 0 && port <= 65535 && !TProYardimci::EngineAcikKontrol(true)) {
            SetStatusText(EngineBaslatiliyor());
            EngineBaglan->setChecked(true);
            // The range check above makes the cast exact. The click ends here without a link, and
            // the wait's finished signal continues in EngineBaslatildi.
            FEngineBekle->start(quint16(port));
            return;
        }
    }
    EngineBagla(host, port);
}

void TAnaEkran::EngineBagla(const QString &Host, int Port)
{
    SetOverrideCursor(Qt::WaitCursor);
    // The port is checked before the cast, because quint16 would wrap: 70000 would become 4464 and
    // the connect would go to another port. An invalid port counts as a failed connect.
    const bool bagli = Port > 0 && Port <= 65535 && IstemciYonetim->Baglan(Host, quint16(Port));
    FBaglantiIsaret = bagli;
    // The wait cursor is taken back before the success test, so neither outcome can leave it on.
    SetOverrideCursor(std::nullopt);
    DurumBaglantiYaz();
    // Runs after a failed connect as well, because it brings timer, decoder and view in line with
    // the preview button, which EngineBaglanClick may just have set.
    OnizleKomutAktifClick();
    if (IstemciYonetim->Bagli()) {
        EngineBaglan->setChecked(true);
        YaziRengi(EngineBaglan, QLatin1String(kAktifRenk));
        // The list is locked while linked, so the engine it shows stays the one in use;
        // EngineBaglanBirak frees it again.
        EngineListe->setEnabled(false);
        DurumSaat->start();
        return;
    }
    // Also releases a button that was held down during the wait for a starting engine.
    EngineBaglan->setChecked(false);
    // The box does not hold anything up: an engine that announces itself while it is open gets
    // the pending push and reset at once.
    if (!FBaglanamadiKutu) {
        FBaglanamadiKutu
            = new QMessageBox(QMessageBox::Warning, windowTitle(),
                              TProYardimci::Dil(QStringLiteral("Studio.Main_EngineNotConnected"),
                                                QStringLiteral("Can not connected!")),
                              QMessageBox::Ok, this);
        FBaglanamadiKutu->setAttribute(Qt::WA_DeleteOnClose);
        // open() returns at once, where exec() would hold this call, and with it EngineWaitOver in
        // EngineBaslatildi, until the box is closed.
        FBaglanamadiKutu->open();
    }
}

void TAnaEkran::EngineBaslatildi()
{
    // The waiting text goes first, so that a status text set during the connect is not touched.
    // EngineWaitOver comes last, when the outcome of the connect is known. The port is the one the
    // wait was started with, even if the setting has changed since.
    EngineBaslatmaYazisiKaldir();
    EngineBagla(QStringLiteral("127.0.0.1"), FEngineBekle->port());
    FPanel->EngineWaitOver();
}

void TAnaEkran::EngineBaslatmaYazisiKaldir()
{
    // Clears the status only while it still shows the waiting text; a message written over it in
    // the meantime stays.
    if (DurumPanelYazi->text() == EngineBaslatiliyor())
        SetStatusText(QString());
}

void TAnaEkran::PromptGuncelleClick()
{
    FPanel->PromptGuncelleClick();
}

void TAnaEkran::PromptVerClick()
{
    FPanel->PromptVerClick();
}

void TAnaEkran::EngineDinliyor()
{
    // The wait for an engine the studio started ends here; otherwise a pending push and reset
    // follows.
    if (FEngineBekle->waiting())
        FEngineBekle->engineListening();
    else
        FPanel->EngineListening();
}

void TAnaEkran::SetLiveUpdate(bool Aktif)
{
    // Colour and logic change together here. Calling FPanel->SetLiveUpdate directly would leave
    // the button showing the old state.
    YaziRengi(PromptGuncelle, Aktif ? QLatin1String(kAktifRenk) : QStringLiteral("#F0F8FF"));
    FPanel->SetLiveUpdate(Aktif);
}

void TAnaEkran::YayinStilGuncelle()
{
    FPanel->YayinStilGuncelle(false);
}

void TAnaEkran::DurumSaatTimer()
{
    FPanel->DurumSaatTimer();
}

void TAnaEkran::EngineIcerikGetirClick()
{
    // Checked before asking, so nobody confirms the loss of the text for a fetch that cannot be
    // sent.
    if (!IstemciYonetim->Bagli())
        return;
    const auto cevap = QMessageBox::question(
        this, windowTitle(),
        TProYardimci::Dil(QStringLiteral("Studio.Main_EngineGetTextAsk"),
                          QStringLiteral("Do you want to load from the selected prompter "
                                         "engine's text to the editor?\n\nThe current text "
                                         "will be deleted!")),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (cevap != QMessageBox::Yes)
        return;
    // IcerikCerceve drops content that arrives without the mark set by IcerikIstendi. The link may
    // also close while the question is open; IcerikIstendi then records that no answer is
    // expected.
    FPanel->EngineIcerikGetir();
    IcerikIstendi();
}

void TAnaEkran::HizBarValueChanged(int Deger)
{
    // Runs for each change of the slider, whether it came from the mouse, the keys, a speed step
    // or a speed reported by the engine, so the handle's colour always matches the value.
    HizBar->setStyleSheet(QStringLiteral("QSlider::handle:vertical { background: %1; }")
                              .arg(panel::speedThumbColour(Deger).name()));
    FPanel->HizBarValueChanged(Deger);
}

void TAnaEkran::HizYukariClick()
{
    FPanelHost->speedStep(1);
}

void TAnaEkran::HizAsagiClick()
{
    FPanelHost->speedStep(-1);
}

void TAnaEkran::HizBarResize()
{
    // Without a usable position the marker keeps its last place. The slider's height goes into the
    // result, which is why a resize of the slider calls this as well as a new status.
    const std::optional<panel::PositionMarker> yer
        = panel::positionMarker(HizBar->height(), EngineDurum);
    if (!yer)
        return;
    HizBarKayan->setGeometry(0, yer->top, HizBar->width(), yer->height);
    HizBarKayanBelgeOran->setText(yer->percentText);
}

void TAnaEkran::OnizleEngineIsaretciClick()
{
    FPanel->OnizleEngineIsaretciClick();
}

void TAnaEkran::OnizleBosEkranClick()
{
    FPanel->OnizleBosEkranClick(OnizleBosEkran->isChecked());
}

void TAnaEkran::OnizleKomutAktifClick()
{
    // Applies the button's state instead of changing it, so code that has set the button itself
    // can call this afterwards.
    const bool acik = OnizleKomutAktif->isChecked();
    Ayar.Preview_Enabled = acik;
    if (acik)
        EkranYakalaSaat->start();
    else
        EkranYakalaSaat->stop();
    // Engine frames and the window capture are two sources for the same view, so switching the
    // preview off has to stop the decoder as well as the timer.
    FOnizleCozucu->setEnabled(acik);
    Onizle->setVisible(acik);
    if (acik)
        OnizleCerceveResize();
}

void TAnaEkran::OnizleFlipClick()
{
    OnizleFlip->setText(OnizleFlip->isChecked() ? QStringLiteral("\u21E9")
                                                : QStringLiteral("\u21E7"));
    // Stored before the placement is worked out, because OnizleCerceveResize reads the flip from
    // the settings and not from the button.
    Ayar.Preview_Flip = OnizleFlip->isChecked();
    OnizleCerceveResize();
}

void TAnaEkran::OnizleCerceveResize()
{
    const panel::PreviewPlacement yer
        = panel::previewPlacement(OnizleCerceve->rect(), Ayar.Preview_Mirror, Ayar.Preview_Flip);
    Onizle->setGeometry(yer.rect);
    Onizle->setPlacement(yer.mirrored, yer.flipped);
}

void TAnaEkran::PanelKontrolResized()
{
    // The design size scaled by the engine panel's width, but not below the window's own text
    // while that fits; smaller only as far as a row's texts need to fit its width, so no caption
    // is ever cut.
    const double s = panel::bigButtonScale(PanelEngine->width());
    QFont yazi = font();
    // The larger of the two sizes wins: with a 9 point window font, a scaled size of 7 gives 9 and
    // one of 14 gives 14.
    yazi.setPointSizeF(std::max(panel::kBigButtonPointSize * s, font().pointSizeF()));
    constexpr int kKenar = 12; // a button's frame and margins beside its text
    const auto sigar = [&](const QFont &Yazi) {
        // A row needs its gaps plus text width and 12 pixels per button. For five buttons 2 pixels
        // apart that is 4 x 2 + 5 x 12 = 68 pixels beside the texts. One row that is too wide
        // fails the size for both, so the rows always share a font.
        const QFontMetrics olcu(Yazi);
        for (QHBoxLayout *satir : FKontrolSatirlar) {
            int gereken = satir->spacing() * (satir->count() - 1);
            for (int i = 0; i < satir->count(); ++i)
                if (auto *dugme = qobject_cast<QPushButton *>(satir->itemAt(i)->widget()))
                    gereken += olcu.horizontalAdvance(dugme->text()) + kKenar;
            if (gereken > PanelEngine->width())
                return false;
        }
        return true;
    };
    // Half a point at a time, ending at about 5 points even if the texts still do not fit; without
    // that floor a very narrow panel would drive the size towards zero.
    while (yazi.pointSizeF() > 5.0 && !sigar(yazi))
        yazi.setPointSizeF(yazi.pointSizeF() - 0.5);
    const QFontMetrics olcu(yazi);
    // The design height scales with the panel, but the text's height plus 8 pixels is the least,
    // so a large window font is not cut off at the top and bottom.
    const int yukseklik
        = std::max(olcu.height() + 8, int(std::lround(panel::kBigButtonHeight * s)));
    // The preview buttons keep the window's font, made smaller only where their row would cut a
    // caption.
    QFont onizleYazi = font();
    // The spacing is counted once per button, one gap more than the row has, so the estimate errs
    // on the wide side.
    const auto onizleSigar = [&](const QFont &Yazi) {
        const QFontMetrics onizleOlcu(Yazi);
        int gereken = 0;
        for (auto *dugme : OnizleKomutPanel->findChildren<QPushButton *>())
            gereken += onizleOlcu.horizontalAdvance(dugme->text()) + kKenar
                + OnizleKomutPanel->layout()->spacing();
        return gereken <= PanelEngine->width();
    };
    while (onizleYazi.pointSizeF() > 5.0 && !onizleSigar(onizleYazi))
        onizleYazi.setPointSizeF(onizleYazi.pointSizeF() - 0.5);
    for (auto *dugme : OnizleKomutPanel->findChildren<QPushButton *>()) {
        dugme->setFont(onizleYazi);
        // The minimum width uses the same sum as the test above, so the layout cannot squeeze a
        // button below its caption.
        dugme->setMinimumWidth(QFontMetrics(onizleYazi).horizontalAdvance(dugme->text()) + kKenar);
    }
    for (QHBoxLayout *satir : FKontrolSatirlar) {
        for (int i = 0; i < satir->count(); ++i) {
            if (auto *dugme = qobject_cast<QPushButton *>(satir->itemAt(i)->widget())) {
                dugme->setFont(yazi);
                dugme->setFixedHeight(yukseklik);
                dugme->setMinimumWidth(olcu.horizontalAdvance(dugme->text()) + kKenar);
            }
        }
    }
}

void TAnaEkran::OnizleYukseklikAyarla()
{
    // The column's height less what its other panels take, their spacing and the preview's top
    // margin.
    const auto yukseklik = [](const QWidget *Panel) {
        if (Panel->isHidden())
            return 0;
        // Equal limits mean a height set by setFixedHeight(), as on a folded panel. That value
        // holds at once, whereas height() still gives the old one until the layout has run. Other
        // panels count with their size hint.
        return Panel->minimumHeight() == Panel->maximumHeight() ? Panel->maximumHeight()
                                                                : Panel->sizeHint().height();
    };
    // Measured from the column, which may just have been resized ahead of its panels: every
    // other part of the column, and of the preview panel, keeps what it needs.
    const QMargins kenar = PanelOnizle->layout()->contentsMargins();
    // For example, a column 700 high with margins of 16 and 0 starts at 684; a visible part 24
    // high with a spacing of 6 then leaves 654.
    int kalan = PanelSagEngine->height() - kenar.top() - kenar.bottom();
    // Both layouts are walked, because the frame shares its room with the column's panels and with
    // the title and buttons inside the preview panel. The preview panel and the frame are skipped,
    // as their height is the one being sought.
    for (const QWidget *ust : {PanelSagEngine, PanelOnizle}) {
        const QLayout *yerlesim = ust->layout();
        for (int i = 0; i < yerlesim->count(); ++i) {
            // Stretches and nested layouts have no widget, so this can be null.
            const QWidget *diger = yerlesim->itemAt(i)->widget();
            if (diger && diger != PanelOnizle && diger != OnizleCerceve && !diger->isHidden())
                kalan -= yukseklik(diger) + yerlesim->spacing();
        }
    }
    const int genislik = PanelSagEngine->width() - kenar.left() - kenar.right();
    const int hedef = panel::previewFrameHeight(genislik, Onizle->picture().size(), kalan);
    // A new fixed height sets off another layout pass, which can resize the column and lead back
    // here; an unchanged value must therefore do nothing. The minimum is compared too, since the
    // height may match by chance before it was ever fixed.
    if (OnizleCerceve->height() != hedef || OnizleCerceve->minimumHeight() != hedef)
        OnizleCerceve->setFixedHeight(hedef);
}

void TAnaEkran::EkranYakalaSaatTimer()
{
    // Nothing would be seen of the picture, so the tick is skipped. The timer runs on, and
    // capturing resumes with the first tick after the window is back.
    if (isMinimized() || Onizle->width() <= 3)
        return;
    // Scaled to the picture's size in device pixels; a tick while a capture is in work passes.
    FOnizleYakalayici->request(Onizle->size() * Onizle->devicePixelRatioF(),
                               Ayar.Preview_HighQuality);
}

void TAnaEkran::GlobalTuslar_OnGlobalTus(int Tus, bool Basili, bool &Kullanildi)
{
    // Kullanildi is the emitter's own variable, written through a reference, so the signal has to
    // stay a direct connection; a queued one could not bring the answer back.
    Kullanildi = FPanel->GlobalTus(Ayar, Tus, Basili);
}

void TAnaEkran::SpotGuncelle()
{
    // The colours follow the panel logic's answer and not the button pressed. The four kinds
    // differ, so at most one button is lit, and none if another kind is reported.
    const panel::SpotKind gosterilen = FPanel->spotShown();
    const std::pair<QPushButton *, panel::SpotKind> dugmeler[] = {
        {SpotYaziGonder, panel::SpotKind::Text},
        {SpotSaatVer, panel::SpotKind::Clock},
        {SpotTarihVer, panel::SpotKind::Date},
        {SpotSayacVer, panel::SpotKind::Countdown},
    };
    for (const auto &[dugme, tur] : dugmeler)
        YaziRengi(dugme, gosterilen == tur ? QLatin1String(kAktifRenk) : QStringLiteral("#FFFFFF"));
}

void TAnaEkran::SpotGecmisGoster()
{
    // clear() also empties the text field, so what the user has typed is kept and put back after
    // the refill.
    const QString yazi = SpotYazi->currentText();
    // Blocked so that emptying and refilling the list does not look like a series of choices to
    // whatever listens to the box.
    SpotYazi->blockSignals(true);
    SpotYazi->clear();
    SpotYazi->addItems(FPanel->spotHistory().entries());
    SpotYazi->setEditText(yazi);
    SpotYazi->blockSignals(false);
    Ayar.Spot_Text = FPanel->spotHistory().toSettings();
}

QWidget *TAnaEkran::PanelBaslikKur(QWidget *Panel, const char *BarAd, QToolButton *&Btn,
                                   const char *BtnAd, const QString &BtnAdi)
{
    // The bar is made a child of the panel and the button a child of the bar. SpotKucultBtnClick
    // finds the panel by going up these two steps, so nothing may be put in between.
    auto *bar = new QWidget(Panel);
    bar->setObjectName(QLatin1String(BarAd));
    bar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *yerlesim = new QHBoxLayout(bar);
    yerlesim->setContentsMargins(4, 0, 0, 0);
    Btn = new QToolButton(bar);
    Btn->setObjectName(QLatin1String(BtnAd));
    // The glyph is more than decoration: CihazlarKucultBtnClick and SolAltYerlesim read from it
    // whether the device panel is folded, so it must start as open.
    Btn->setText(QString::fromUtf16(panel::kFoldOpenGlyph));
    Btn->setToolTip(BtnAdi);
    Btn->setAccessibleName(BtnAdi);
    Btn->setAutoRaise(true);
    yerlesim->addWidget(Btn);
    // Position 0 keeps the header on top of whatever the panel already holds; the cast relies on
    // the panel having a box layout.
    static_cast<QBoxLayout *>(Panel->layout())->insertWidget(0, bar);
    // The device panel docks instead of folding.
    connect(Btn, &QToolButton::clicked, this, [this, dugme = Btn] {
        if (dugme == CihazlarKucultBtn)
            CihazlarKucultBtnClick();
        else
            SpotKucultBtnClick(dugme);
    });
    return bar;
}

void TAnaEkran::SpotKucultBtnClick(QToolButton *Btn)
{
    QWidget *panel = Btn->parentWidget()->parentWidget();
    // foldPanel() decides from the panel's present height whether this click closes or opens it,
    // and gives the height to take on.
    const panel::Fold kat = panel::foldPanel(panel->height(), Btn->height());
    Btn->setText(QString::fromUtf16(kat.closed ? panel::kFoldClosedGlyph : panel::kFoldOpenGlyph));
    PanelIcerikGoster(panel, Btn->parentWidget(), !kat.closed);
    // The rundown panel shares its column with the device panel, so its height is only noted here
    // and SolAltYerlesim divides the column. Other panels get their height directly, and the
    // preview takes up or gives the difference.
    if (panel == PanelAkis) {
        FAkisYukseklik = kat.height;
        SolAltYerlesim();
    } else {
        panel->setFixedHeight(kat.height);
        OnizleYukseklikAyarla();
    }
}

void TAnaEkran::CihazlarKucultBtnClick()
{
    // The open glyph means the panel is unfolded now, so this click docks it.
    const bool kucult = CihazlarKucultBtn->text() == QString::fromUtf16(panel::kFoldOpenGlyph);
    CihazlarKucultBtn->setText(
        QString::fromUtf16(kucult ? panel::kFoldClosedGlyph : panel::kFoldOpenGlyph));
    // Either way the rundown panel gives up a folded height of its own: it fills the rest, or
    // takes the top half again.
    FAkisYukseklik.reset();
    AkisKucultBtn->setText(QString::fromUtf16(panel::kFoldOpenGlyph));
    // The rundown panel's fold is dropped, so its contents must return with it. Only marked parts
    // are shown, so this changes nothing if it was not folded.
    PanelIcerikGoster(PanelAkis, PanelAkisBar, true);
    PanelIcerikGoster(PanelCihazlar, PanelCihazlarBar, !kucult);
    // Comes last, since it reads the glyph and the rundown height set above.
    SolAltYerlesim();
}

void TAnaEkran::SolAltYerlesim()
{
    // Undoes setFixedHeight(), which sets minimum and maximum alike; with only one of them reset,
    // the panel could still not both shrink and grow.
    const auto serbest = [](QWidget *Panel) {
        Panel->setMinimumHeight(0);
        Panel->setMaximumHeight(QWIDGETSIZE_MAX);
    };
    const bool cihazlarKucuk
        = CihazlarKucultBtn->text() == QString::fromUtf16(panel::kFoldClosedGlyph);
    if (FAkisYukseklik)
        PanelAkis->setFixedHeight(*FAkisYukseklik);
    else
        serbest(PanelAkis);
    // Docked, the panel is exactly as high as its header bar, so the button to open it again stays
    // in reach.
    if (cihazlarKucuk)
        PanelCihazlar->setFixedHeight(PanelCihazlarBar->sizeHint().height());
    else
        serbest(PanelCihazlar);
    // Open, the device panel fills what the rundown panel leaves (half each while the rundown
    // panel has no height of its own); docked, the rundown panel fills the rest.
    auto *yerlesim = static_cast<QVBoxLayout *>(PanelSolAlt->layout());
    // Factors for rundown, stretch and devices: 1, 0, 1 with both open; 0, 0, 1 with the rundown
    // folded; 1, 0, 0 with the devices docked; 0, 1, 0 with both folded, where the stretch keeps
    // the two headers from being pulled apart by the layout.
    yerlesim->setStretch(0, FAkisYukseklik ? 0 : 1);
    yerlesim->setStretch(1, FAkisYukseklik && cihazlarKucuk ? 1 : 0);
    yerlesim->setStretch(2, cihazlarKucuk ? 0 : 1);
}

bool TAnaEkran::PanelOlay(QObject *Watched, QEvent *Event)
{
    if (Watched == this) {
        if (Event->type() == QEvent::Show) {
            // Removed at the first show, so that hiding and showing the window later does not
            // reset column widths the user has changed. The filters on the controls are not
            // affected.
            removeEventFilter(FPanelSuzgec.get());
            // Put off to the event loop, because at the moment of the show event the splitter need
            // not have its final width yet.
            QTimer::singleShot(0, this, [this] {
                const int genislik = BolucuSol->width();
                const panel::ColumnWidths sutun = panel::openingColumnWidths(genislik);
                // The middle column gets what the sides leave: 1000 wide with sides of 200 and 300
                // gives 500. If the sides need more than there is, it gets 0 and not a negative
                // size.
                BolucuSol->setSizes(
                    {sutun.left, std::max(0, genislik - sutun.left - sutun.right), sutun.right});
            });
        }
        return false;
    }
    // A widget already has its new size when its resize event arrives, so the calculations may
    // read width() and height() here. The event still goes on to the panel.
    if (Event->type() == QEvent::Resize) {
        if (Watched == PanelEngine)
            PanelKontrolResized();
        else if (Watched == PanelSagEngine)
            OnizleYukseklikAyarla();
        if (Watched == PanelEngine || Watched == PanelSagEngine)
            return false;
    }
    if (Watched == HizBar || Watched == OnizleCerceve) {
        if (Event->type() == QEvent::Wheel) {
            // The event is consumed even for a step of 0 or a refused one, otherwise the slider
            // would also scroll by itself, past the check in acceptedSpeed().
            const int adim = panel::wheelStep(static_cast<QWheelEvent *>(Event)->angleDelta().y());
            FPanelHost->speedStep(adim);
            return true;
        }
        if (Watched == OnizleCerceve && Event->type() == QEvent::Resize)
            OnizleCerceveResize();
        if (Watched == HizBar && Event->type() == QEvent::Resize)
            HizBarResize();
        if (Watched == HizBar && Event->type() == QEvent::KeyPress) {
            // Home is the top of the bar (full speed) and End the bottom.
            const int tus = static_cast<QKeyEvent *>(Event)->key();
            if (tus == Qt::Key_Home || tus == Qt::Key_End) {
                const int hedef = tus == Qt::Key_Home ? panel::kSpeedMax : panel::kSpeedMin;
                // Left to the slider, Home would go to the minimum, which is the bottom of this
                // bar. A jump that acceptedSpeed() refuses leaves the speed as it is, and the key
                // is still consumed so that the slider does not make the move itself.
                if (panel::acceptedSpeed(HizBar->value(), hedef))
                    HizBar->setValue(hedef);
                return true;
            }
        }
    } else if (Watched == PromptGuncelle && Event->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent *>(Event)->button() == Qt::RightButton) {
            // Consumed after switching; a left press falls through and becomes the button's normal
            // click, which sends the script.
            SetLiveUpdate(!FPanel->liveUpdate());
            return true;
        }
    } else if (Watched == SpotYazi && Event->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent *>(Event)->key();
        // Return is the main key and Enter the one on the number pad. Going through click() gives
        // the same path as the Text button, including the refresh of the history and colours.
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            SpotYaziGonder->click();
            return true;
        }
    } else if (Watched == OnizleKlavye) {
        // Keys reach this filter only while the button has the focus, so a button left pressed
        // after losing it would promise a pass-through that no longer happens.
        if (Event->type() == QEvent::FocusOut && OnizleKlavye->isChecked()) {
            OnizleKlavye->setChecked(false);
        } else if (Event->type() == QEvent::KeyPress && OnizleKlavye->isChecked()) {
            const auto *tus = static_cast<QKeyEvent *>(Event);
            // A key that went to the engine does not also press the button.
            if (FPanel->OnizleKlavyeKeyDown(tus->key(), tus->text(), tus->modifiers()))
                return true;
        }
    }
    // Whatever was not consumed above goes on to its control unchanged.
    return false;
}
