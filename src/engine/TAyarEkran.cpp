/*
 * Builds the modal settings window, fills it from the engine's settings and hands the edited
 * values back on Apply or OK. OpenEngineSettingsDialog creates the window or raises the open one;
 * FormCreate builds the tabs, applies the language, loads the values and connects the remaining
 * signals, in that order. Degerler gathers the controls into one value object for
 * engine::AyarlariUygula, whose engine steps go through an EngineHedef. Pointer sliders preview on
 * the engine before Apply, which is why Cancel runs engine::AyarlariGeriAl. OK, Cancel, Esc and
 * the title-bar button all end in done, which remembers the tab and clears g_acik.
 */
#include "TAyarEkran.h"

#include "DecklinkYardimci.h"
#include "FmxYardimci.h"
#include "PrompterYardimci.h"
#include "TAyarEngine.h"
#include "TQNEngine.h"
#include "commandserver.h"

#include <common/TProYardimci_Dil.h>
#include <common/widgethelpers.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The one open settings window, or null. FormCreate sets it, done and the destructor clear it; the
// language routine and OpenEngineSettingsDialog reach the window through it. It does not own the
// window.
TAyarEkran *g_acik = nullptr;
int g_sonSayfa = 0; // the tab shown when the window was last closed, for this run

// These texts are both what the list shows and what is exchanged with the settings: FormCreate
// selects the stored factor by its text and Degerler returns the chosen text. An entry reworded
// here no longer matches a factor stored in the old wording.
const QStringList kHizMetinleri {QStringLiteral("1x"), QStringLiteral("2x"), QStringLiteral("4x"),
                                 QStringLiteral("1/2x"), QStringLiteral("1/4x")};

// The engine steps of Apply and Cancel, on the engine window and its video output manager.
class EngineHedef : public engine::AyarUygulamaHedef
{
public:
    // Keeps a reference only, so the engine window must outlive this object. Apply and Cancel each
    // make one on the stack for a single call.
    explicit EngineHedef(TQNEngine &Engine)
        : m_e(Engine)
    { }
    void ProsesOncelikAyarla() override { m_e.ProsesOncelikAyarla(); }
    void BosEkranYukle() override { m_e.BosEkranYukle(); }
    void YayinCikisHazirla() override { m_e.YayinCikisHazirla(); }
    bool DecklinkDestegi() const override { return m_e.DecklinkManager().DecklinkDestegi; }
    void OutputStop() override { m_e.DecklinkManager().OutputStop(); }
    void SetActiveDeviceIndex(int Index) override
    {
        m_e.DecklinkManager().SetActiveDeviceIndex(Index);
    }
    void OutputStart(int ModeIndex) override
    {
        // With no active device the start is skipped silently, so a caller that must know asks
        // AktifCihazVar.
        if (TDecklinkDevice *cihaz = m_e.DecklinkManager().ActiveDevice())
            cihaz->OutputStart(ModeIndex);
    }
    void DecklinkVer(bool HemenVer) override { m_e.DecklinkVer(HemenVer); }
    bool AktifCihazVar() const override { return m_e.DecklinkManager().ActiveDevice() != nullptr; }
    void SetCerceveGorunur(bool Gorunur) override { m_e.SetCerceveGorunur(Gorunur); }
    void IsaretciAyarla() override { m_e.IsaretciAyarla(); }

private:
    TQNEngine &m_e;
};

// The Reading tab's small picture of the pointer: the arrow at its place and side, or the
// highlight bar over a sample text scaled to the picture.
class PointerOnizleme : public QWidget
{
public:
    // The height fits the arrow's formula: its top runs from 8 at value 0 to 120 at value 100, and
    // the arrow is 16 high, so its lowest corner lands on 136, the bottom edge. Changing the size
    // means changing the 112 in paintEvent too.
    PointerOnizleme() { setFixedSize(200, 136); }

    // The fields below are plain inputs for paintEvent. OnizlemeCiz writes them all and then calls
    // update(); setting one alone repaints nothing.
    bool Bar = false;
    double OkKonum = 0; // 0..100
    bool OkSagda = false;
    double BarMerkez = 0.5;
    double BarAralik = 0.2;
    double BarOpaklik = 0.5;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        if (!Bar) {
            // The arrow's top: value / 100 x 112 + 8 pixels.
            const double top = OkKonum / 100.0 * 112 + 8;
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x77, 0x88, 0x99));
            const double x = OkSagda ? width() - 16 : 0;
            QPolygonF ok;
            // Three corners of a triangle 16 pixels wide and high, its tip towards the middle of
            // the picture. On the right side x is 200 - 16 = 184, so the base stands on the edge
            // at 200 and the tip is at 184.
            if (OkSagda)
                ok << QPointF(x + 16, top) << QPointF(x, top + 8) << QPointF(x + 16, top + 16);
            else
                ok << QPointF(x, top) << QPointF(x + 16, top + 8) << QPointF(x, top + 16);
            p.drawPolygon(ok);
            return;
        }
        // The sample text fills the height, or the width when it is at least as wide.
        QFont font = p.font();
        const QString ornek = QStringLiteral("ABC");
        // Measured first at the full height, then shrunk in proportion if too wide. If the text is
        // 250 wide at 136 pixels, the size becomes 136 x 200 / 250 = 108, cut to a whole number;
        // the lower bound of 1 keeps the pixel size valid.
        font.setPixelSize(height());
        QFontMetricsF fm(font);
        if (fm.horizontalAdvance(ornek) >= width())
            font.setPixelSize(std::max(1, int(height() * width() / fm.horizontalAdvance(ornek))));
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(rect(), Qt::AlignCenter, ornek);
        // In object mode the coordinates are fractions of the filled rectangle, so the gradient
        // runs from the bottom edge (y = 1, position 0) to the top edge (y = 0, position 1)
        // whatever the picture's size.
        QLinearGradient gradient(QPointF(0.5, 1), QPointF(0.5, 0));
        gradient.setCoordinateMode(QGradient::ObjectMode);
        SetReadingBarGradient(gradient, BarMerkez, BarAralik, 0, BarOpaklik);
        // Painted after the text, so the bar lies over the letters and its opacity can be judged
        // against them.
        p.fillRect(rect(), gradient);
    }
};

// "ABC" drawn upside down and mirrored as its group's flip and mirror boxes say.
class CevirmeOrnek : public QWidget
{
public:
    // The boxes are borrowed, not owned: paintEvent reads their state at each repaint, so they
    // must live as long as this widget. In FormCreate all of them end up in the same window.
    CevirmeOrnek(QCheckBox *Flip, QCheckBox *Mirror)
        : m_flip(Flip)
        , m_mirror(Mirror)
    {
        setFixedSize(60, 30);
        // Either box repaints the sample when it changes, by the user or by code, so values loaded
        // in FormCreate show without a further call. qOverload<> picks the form of update that
        // takes no arguments.
        for (QCheckBox *k : {Flip, Mirror})
            connect(k, &QCheckBox::toggled, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Moving the origin to the centre and back makes the scaling turn the text about its own
        // middle. Mirrored in a width of 60, x = 10 becomes 10 - 30 = -20, then 20, then 50.
        // Without the two moves a negative scale would throw the text outside the widget.
        p.translate(width() / 2.0, height() / 2.0);
        p.scale(m_mirror->isChecked() ? -1 : 1, m_flip->isChecked() ? -1 : 1);
        p.translate(-width() / 2.0, -height() / 2.0);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("ABC"));
    }

private:
    QCheckBox *m_flip;
    QCheckBox *m_mirror;
};

// Makes a slider that moves in steps of 5 by key or page, though dragging can still reach the
// values between. The start value is forced into the range: a stored 10 in a 20 to 80 slider shows
// as 20, and 20 is then what Degerler returns.
QSlider *kaydirici(Qt::Orientation Yon, int En, int Az, int Cok)
{
    auto *s = new QSlider(Yon);
    s->setRange(Az, Cok);
    s->setSingleStep(5);
    s->setPageStep(5);
    s->setValue(std::clamp(En, Az, Cok));
    return s;
}

// A caption in the loaded language.
QString metin(const char *Anahtar, const char *Varsayilan)
{
    return TProYardimci::Dil(QString::fromLatin1(Anahtar), QString::fromLatin1(Varsayilan));
}

// Selects the entry with exactly this text. When there is none, findText gives -1 and the list is
// left with no selection, so its currentText is empty.
void metinSec(QComboBox *Liste, const QString &Metin)
{
    Liste->setCurrentIndex(Liste->findText(Metin));
}

} // namespace

TAyarEkran *TAyarEkran::Acik()
{
    return g_acik;
}

// The engine window is the Qt parent and m_engine a plain reference to it, so the dialog must not
// outlive it. The window deletes itself on closing and therefore has to be created with new, as
// OpenEngineSettingsDialog does.
TAyarEkran::TAyarEkran(TQNEngine &Engine)
    : QDialog(&Engine)
    , m_engine(Engine)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // Modal but opened with show(), so input to the other windows is blocked while the caller runs
    // on without waiting for a result.
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);
    FormCreate();
}

TAyarEkran::~TAyarEkran()
{
    // The comparison matters because deletion after closing is deferred: by then done has cleared
    // the pointer and a newer window may have taken it, which this older one must not erase.
    if (g_acik == this)
        g_acik = nullptr;
}

// Runs once, from the constructor. Values are loaded before most signals are connected, so that
// filling the controls does not send pointer previews to the engine; what those signals would have
// done on load is called by hand instead.
void TAyarEkran::FormCreate()
{
    const TAyarEngine &ayar = m_engine.Ayar();
    // The widgets are created without a parent. Adding them to layouts, pages and finally the
    // layout set on this dialog gives them their owner, so none is deleted by hand.
    Sayfalar = new QTabWidget;
    // The active tab's text bold, the others regular.
    Sayfalar->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));

    // General.
    auto *genel = new QWidget;
    auto *genelForm = new QFormLayout(genel);
    // Captions given here as plain English are replaced when DilUygula_EngineAyarlar runs further
    // down; those made with metin take the loaded language at once.
    PromptPerformansYuksek = new QCheckBox(QStringLiteral("High Performance"));
    // The blank screen's colours show in the language; the stored value is the English word.
    PromptBosEkran = new QComboBox;
    PromptBosEkran->addItem(metin("Engine.Settings_BlankBlack", "Black"), QStringLiteral("Black"));
    PromptBosEkran->addItem(metin("Engine.Settings_BlankWhite", "White"), QStringLiteral("White"));
    PromptFareGizle = new QCheckBox(QStringLiteral("Auto Hide Mouse"));
    PromptLog = new QCheckBox(QStringLiteral("Logging"));
    auto *bosEkranEtiket = new QLabel(metin("General_BlankScreen", "Blank Screen"));
    genelForm->addRow(PromptPerformansYuksek);
    genelForm->addRow(bosEkranEtiket, PromptBosEkran);
    genelForm->addRow(PromptFareGizle);
    genelForm->addRow(PromptLog);

    // Reading.
    auto *okuma = new QWidget;
    auto *okumaDuzen = new QVBoxLayout(okuma);
    auto *tipSatir = new QHBoxLayout;
    PointerTipCmb = new QComboBox;
    PointerTipCmb->addItems({QStringLiteral("Arrow"), QStringLiteral("Highlight")});
    PointerGoster = new QToolButton;
    PointerGoster->setCheckable(true);
    PointerGoster->setText(QStringLiteral("\u25C9"));
    PointerGoster->setAccessibleName(QStringLiteral("Show the pointer"));
    auto *tipEtiket = new QLabel(metin("General_Type", "Type"));
    tipEtiket->setBuddy(PointerTipCmb);
    tipSatir->addWidget(tipEtiket);
    tipSatir->addWidget(PointerTipCmb, 1);
    tipSatir->addWidget(PointerGoster);
    okumaDuzen->addLayout(tipSatir);
    PointerSayfa = new QStackedWidget;
    auto *okSayfa = new QWidget;
    auto *okForm = new QFormLayout(okSayfa);
    PointerOkKonum = kaydirici(Qt::Vertical, ayar.IsaretciOkKonum, 0, 100);
    // A vertical slider normally has its smallest value at the bottom. Inverted, 0 is at the top,
    // as in the picture, where a larger value moves the arrow down.
    PointerOkKonum->setInvertedAppearance(true);
    PointerOkYerSol = new QRadioButton(QStringLiteral("\u25B6"));
    PointerOkYerSag = new QRadioButton(QStringLiteral("\u25C0"));
    PointerOkKonum->setAccessibleName(QStringLiteral("Arrow position"));
    PointerOkYerSol->setAccessibleName(QStringLiteral("Arrow on the left"));
    PointerOkYerSag->setAccessibleName(QStringLiteral("Arrow on the right"));
    auto *okKonumEtiket = new QLabel(metin("General_Position", "Position"));
    okForm->addRow(okKonumEtiket, PointerOkKonum);
    auto *yerSatir = new QHBoxLayout;
    yerSatir->addWidget(PointerOkYerSol);
    yerSatir->addWidget(PointerOkYerSag);
    okForm->addRow(yerSatir);
    auto *barSayfa = new QWidget;
    auto *barForm = new QFormLayout(barSayfa);
    // The bar sliders hold 20 to 80 and are used as 1 - value / 100, so the fractions passed on
    // stay between 0.8 and 0.2 and never reach either end.
    PointerBarKonum = kaydirici(Qt::Vertical, ayar.IsaretciBarKonum, 20, 80);
    PointerBarBoyut = kaydirici(Qt::Vertical, ayar.IsaretciBarBoyut, 20, 80);
    PointerBarAlfa = kaydirici(Qt::Horizontal, ayar.IsaretciBarAlfa, 20, 80);
    PointerBarKonum->setAccessibleName(QStringLiteral("Bar position"));
    PointerBarBoyut->setAccessibleName(QStringLiteral("Bar gap"));
    PointerBarAlfa->setAccessibleName(QStringLiteral("Bar opacity"));
    auto *barKonumEtiket = new QLabel(metin("General_Position", "Position"));
    auto *barBoyutEtiket = new QLabel(metin("Engine.Settings_PointerBarGap", "Gap"));
    auto *barAlfaEtiket = new QLabel(metin("General_Opacity", "Opacity"));
    barForm->addRow(barKonumEtiket, PointerBarKonum);
    barForm->addRow(barBoyutEtiket, PointerBarBoyut);
    barForm->addRow(barAlfaEtiket, PointerBarAlfa);
    auto *onizleme = new PointerOnizleme;
    m_onizleme = onizleme;
    // The picture sits outside the stacked pages, so it stays in view for both pointer types while
    // only the sliders below it are exchanged.
    okumaDuzen->addWidget(onizleme, 0, Qt::AlignHCenter);
    PointerSayfa->addWidget(okSayfa);
    PointerSayfa->addWidget(barSayfa);
    okumaDuzen->addWidget(PointerSayfa, 1);
    PointerSifirla = new QPushButton(QStringLiteral("Reset To Default"));
    okumaDuzen->addWidget(PointerSifirla);

    // Controllers.
    auto *kontrol = new QWidget;
    auto *kontrolDuzen = new QVBoxLayout(kontrol);
    auto *hizGrup = new QGroupBox(metin("Engine.Settings_ControlSpeed", "Speed"));
    auto *hizForm = new QFormLayout(hizGrup);
    PromptHizFaktor = new QComboBox;
    PromptHizFaktor->addItems(kHizMetinleri);
    PromptHizMakArtir = new QCheckBox(metin("Engine.Settings_PromptBoostSpeed", "Boost Max Speed"));
    auto *hizEtiket = new QLabel(metin("Engine.Settings_PromptSpeedFactor", "Speed Factor"));
    hizForm->addRow(hizEtiket, PromptHizFaktor);
    hizForm->addRow(PromptHizMakArtir);
    auto *tersGrup = new QGroupBox(metin("Engine.Settings_ControlRevert", "Revert Scrolling"));
    auto *tersDuzen = new QVBoxLayout(tersGrup);
    KontrolTersTuslar = new QCheckBox(QStringLiteral("Revert Up-Down Keys"));
    KontrolTersFare = new QCheckBox(QStringLiteral("Revert Mouse Wheel"));
    KontrolTersJOG = new QCheckBox(QStringLiteral("Revert JOG Scroller"));
    KontrolTersRF = new QCheckBox(QStringLiteral("Revert RF Slider"));
    for (QCheckBox *k : {KontrolTersTuslar, KontrolTersFare, KontrolTersJOG, KontrolTersRF})
        tersDuzen->addWidget(k);
    kontrolDuzen->addWidget(hizGrup);
    kontrolDuzen->addWidget(tersGrup);
    kontrolDuzen->addStretch();

    // Output.
    auto *cikis = new QWidget;
    auto *cikisForm = new QFormLayout(cikis);
    PromptEkranSira = new QComboBox;
    // Entry 0 is the default display, which makes the index of each monitor added later equal to
    // its number: entry 2 is monitor 2.
    PromptEkranSira->addItem(QLatin1Char('(') + metin("Engine.Settings_OutputDefault", "Default")
                             + QLatin1Char(')'));
    PromptCozunurluk = new QComboBox;
    PromptCozunurluk->addItems(engine::CozunurlukListesi());
    // Entry 1 of the resolution list is written in opaque red; the index is fixed, so it depends
    // on the order that CozunurlukListesi returns.
    ComboItemColor(PromptCozunurluk, 1, 0xFFFF0000);
    OutputEkranFlip = new QCheckBox(QStringLiteral("Flip Display"));
    OutputEkranMirror = new QCheckBox(metin("Engine.Settings_MirrorScreen", "Mirror Display"));
    OutputDecklink = new QComboBox;
    OutputDecklinkMod = new QComboBox;
    OutputDecklinkModBilgi = new QLabel(metin("Engine.Settings_OutputModeInfo", "Display Mode"));
    OutputCihazFlip = new QCheckBox(QStringLiteral("Flip Output"));
    OutputCihazMirror = new QCheckBox(metin("Engine.Settings_MirrorDevice", "Mirror Output"));
    OutputEkranGizle = new QCheckBox(QStringLiteral("Hide Main When Output"));
    auto *ekranEtiket = new QLabel(metin("Engine.Settings_OutputMainDisplay", "Main Display"));
    auto *cozEtiket = new QLabel(metin("Engine.Settings_OutputMainRes", "Display Resolution"));
    auto *cihazEtiket = new QLabel(metin("Engine.Settings_OutputDevice", "Output Device"));
    auto *modEtiket = new QLabel(metin("Engine.Settings_OutputMode", "Output Mode"));
    cikisForm->addRow(ekranEtiket, PromptEkranSira);
    cikisForm->addRow(cozEtiket, PromptCozunurluk);
    cikisForm->addRow(OutputEkranFlip, new CevirmeOrnek(OutputEkranFlip, OutputEkranMirror));
    cikisForm->addRow(OutputEkranMirror);
    cikisForm->addRow(cihazEtiket, OutputDecklink);
    cikisForm->addRow(modEtiket, OutputDecklinkMod);
    cikisForm->addRow(OutputDecklinkModBilgi);
    cikisForm->addRow(OutputCihazFlip, new CevirmeOrnek(OutputCihazFlip, OutputCihazMirror));
    cikisForm->addRow(OutputCihazMirror);
    cikisForm->addRow(OutputEkranGizle);

    // IP Stream: kept hidden; its values are loaded and applied all the same.
    auto *akis = new QWidget;
    auto *akisDuzen = new QVBoxLayout(akis);
    NdiAktif = new QCheckBox(QStringLiteral("Active"));
    akisDuzen->addWidget(NdiAktif);
    // The stream's fields sit in a panel of their own so that NdiAktifChange can enable or disable
    // them together, leaving the Active box outside and usable.
    NdiPanel = new QWidget;
    auto *akisForm = new QFormLayout(NdiPanel);
    NdiYayinAdi = new QLineEdit;
    NdiYayinAdi->setMaxLength(50);
    NdiPreset = new QComboBox;
    NdiPreset->addItems(engine::NdiPresetListesi());
    NdiCozunurluk = new QComboBox;
    NdiCozunurluk->addItems(engine::NdiCozunurlukListesi());
    NdiFps = new QComboBox;
    NdiFps->addItems(engine::NdiFpsListesi());
    NdiInterlace = new QCheckBox(QStringLiteral("Interleaved"));
    NdiFlip = new QCheckBox(QStringLiteral("Flip"));
    NdiMirror = new QCheckBox(QStringLiteral("Mirror"));
    akisForm->addRow(QStringLiteral("Stream Name"), NdiYayinAdi);
    akisForm->addRow(QStringLiteral("Preset"), NdiPreset);
    akisForm->addRow(QStringLiteral("Resolution"), NdiCozunurluk);
    akisForm->addRow(QStringLiteral("Frame Rate"), NdiFps);
    akisForm->addRow(NdiInterlace);
    akisForm->addRow(NdiFlip, new CevirmeOrnek(NdiFlip, NdiMirror));
    akisForm->addRow(NdiMirror);
    akisDuzen->addWidget(NdiPanel, 1);

    // Network.
    auto *ag = new QWidget;
    auto *agDuzen = new QVBoxLayout(ag);
    auto *agForm = new QFormLayout;
    NetIP = new QLabel;
    NetPort = new QSpinBox;
    NetPort->setRange(1, 65535);
    // The port number is put into the translated text in place of %s, so a translation can place
    // it where its grammar needs it.
    NetPort->setToolTip(metin("General_DefaultIS", "Default is %s")
                            .replace(QStringLiteral("%s"), QStringLiteral("6710")));
    agForm->addRow(metin("Engine.Settings_NetAddress", "Engine IP:"), NetIP);
    agForm->addRow(metin("Engine.Settings_NetPort", "Engine Port:"), NetPort);
    auto *bilgi = new QLabel(QStringLiteral("\u24D8"));
    bilgi->setToolTip(metin("Engine.Settings_NetRestart",
                            "You must restart the application for the changes to take effect!"));
    agForm->addRow(bilgi);
    agDuzen->addLayout(agForm);
    NetAktif
        = new QCheckBox(metin("Engine.Settings_NetAllow", "Allow remote control over network"));
    NetAktif->setToolTip(
        metin("Engine.Settings_NetAllowHint", "You can always connect from the same computer."));
    agDuzen->addWidget(NetAktif);
    NetAdresGrup = new QGroupBox;
    auto *adresDuzen = new QVBoxLayout(NetAdresGrup);
    NetAdresTumu = new QRadioButton(metin("Engine.Settings_NetAllowAll", "Allow all connections."));
    NetAdresKisitla = new QRadioButton(
        metin("Engine.Settings_NetAllowListed", "Allow these IP addresses only:"));
    adresDuzen->addWidget(NetAdresTumu);
    adresDuzen->addWidget(NetAdresKisitla);
    auto *girSatir = new QHBoxLayout;
    NetAdresGir = new QLineEdit;
    NetAdresGir->setMaxLength(100);
    NetAdresGir->setPlaceholderText(
        metin("Engine.Settings_NetEnterAddress", "Enter a client IP address"));
    // Limits typing to digits and dots only. It does not check the form of an address, so "1..2"
    // can still be typed; the decision falls in m_adresler.Ekle when the user adds it.
    NetAdresGir->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9.]*")), NetAdresGir));
    NetAdresGir->setAccessibleName(QStringLiteral("Client IP address"));
    NetAdresEkle = new QPushButton(QStringLiteral("+"));
    NetAdresEkle->setAccessibleName(QStringLiteral("Add the address"));
    NetAdresSil = new QPushButton(QStringLiteral("-"));
    NetAdresSil->setAccessibleName(QStringLiteral("Remove the address"));
    girSatir->addWidget(NetAdresGir, 1);
    girSatir->addWidget(NetAdresEkle);
    girSatir->addWidget(NetAdresSil);
    adresDuzen->addLayout(girSatir);
    NetAdresListe = new QListWidget;
    NetAdresListe->setAccessibleName(QStringLiteral("Allowed IP addresses"));
    adresDuzen->addWidget(NetAdresListe);
    agDuzen->addWidget(NetAdresGrup, 1);
    agDuzen->addWidget(new QLabel(metin("Engine.Settings_NetClients", "Active Clients:")));
    NetAktifListe = new QListWidget;
    NetAktifListe->setAccessibleName(QStringLiteral("Active clients"));
    agDuzen->addWidget(NetAktifListe);

    // The order of these calls fixes the tab numbers. DilUygula_EngineAyarlar names tabs 0 to 3 by
    // number and g_sonSayfa stores one, so a tab inserted or moved here needs the same change
    // there.
    Sayfalar->addTab(genel, QStringLiteral(" General "));
    Sayfalar->addTab(okuma, QStringLiteral(" Reading "));
    Sayfalar->addTab(kontrol, QStringLiteral(" Controllers "));
    Sayfalar->addTab(cikis, QStringLiteral(" Output "));
    const int akisSayfa = Sayfalar->addTab(akis, QStringLiteral(" IP Stream "));
    Sayfalar->addTab(ag, metin("Engine.Settings_SettingNetwork", " Network "));

    KomutTamam = new QPushButton(QStringLiteral("OK"));
    KomutTamam->setDefault(true);
    KomutVazgec = new QPushButton(QStringLiteral("Cancel"));
    KomutUygula = new QPushButton(metin("General_Apply", "Apply"));
    auto *komutlar = new QHBoxLayout;
    komutlar->addStretch();
    komutlar->addWidget(KomutTamam);
    komutlar->addWidget(KomutVazgec);
    komutlar->addWidget(KomutUygula);
    auto *ana = new QVBoxLayout(this);
    ana->addWidget(Sayfalar, 1);
    ana->addLayout(komutlar);
    // A field of a form row is named by the row's label, as screen readers read it.
    NameFieldsByLabels(this);
    // A fixed size: at least the design's client area.
    setFixedSize(sizeHint().expandedTo(QSize(606, 493)));

    // 1. The stream tab hidden, the reference and the language texts.
    Sayfalar->setTabVisible(akisSayfa, false);
    // Must be set before the language call below, which finds its window through Acik() and would
    // return without doing anything while this is null.
    g_acik = this;
    setWindowTitle(QStringLiteral("Settings"));
    TProYardimci::DilUygula_EngineAyarlar();

    // 2. The remembered tab.
    Sayfalar->setCurrentIndex(g_sonSayfa);

    // 3. The displays.
    const int ekranSayisi = int(QGuiApplication::screens().size());
    for (int i = 1; i <= ekranSayisi; ++i)
        PromptEkranSira->addItem(metin("Engine.Settings_OutputMonitor", "Monitor") + u' '
                                 + QString::number(i));

    // 4. General, Controllers, Reading.
    PromptPerformansYuksek->setChecked(ayar.PromptPerformansYuksek);
    // Looked up by the stored English word, not by the visible text, so the choice is found in any
    // language.
    PromptBosEkran->setCurrentIndex(PromptBosEkran->findData(ayar.PromptBosEkran));
    PromptFareGizle->setChecked(ayar.PromptFareGizle);
    PromptLog->setChecked(ayar.LogAktif);
    metinSec(PromptHizFaktor, ayar.PromptHizCarpanMetin());
    PromptHizMakArtir->setChecked(ayar.PromptHizMakArtir);
    KontrolTersTuslar->setChecked(ayar.KontrolTersTuslar);
    KontrolTersFare->setChecked(ayar.KontrolTersFare);
    KontrolTersJOG->setChecked(ayar.KontrolTersJOG);
    KontrolTersRF->setChecked(ayar.KontrolTersRF);
    // A display that is no longer there falls back to the last one present: a stored 3 with two
    // displays becomes 2, and a negative value becomes 0, the default.
    PromptEkranSira->setCurrentIndex(std::clamp(ayar.PromptEkranSira, 0, ekranSayisi));
    metinSec(PromptCozunurluk, ayar.YayinCozunurluk);
    PointerTipCmb->setCurrentIndex(std::clamp(ayar.IsaretciTurSira, 0, 1));
    // The link from the type list to these pages is connected only at the end, so the page for the
    // loaded type is chosen by hand here.
    PointerSayfa->setCurrentIndex(PointerTipCmb->currentIndex());
    PointerGoster->setChecked(ayar.IsaretciGoster);
    // Both buttons are set from the same value so that one of them becomes checked. In an
    // exclusive pair, a checked button cannot be switched off by itself, only by checking the
    // other.
    PointerOkYerSag->setChecked(ayar.IsaretciSagda);
    PointerOkYerSol->setChecked(!ayar.IsaretciSagda);
    OnizlemeCiz();

    // 5. Flip, mirror, hide.
    OutputEkranFlip->setChecked(ayar.YayinEkranFlip);
    OutputEkranMirror->setChecked(ayar.YayinEkranMirror);
    OutputCihazFlip->setChecked(ayar.YayinCihazFlip);
    OutputCihazMirror->setChecked(ayar.YayinCihazMirror);

    // 6. Devices and modes from the video output manager.
    TDecklinkManager &yonetim = m_engine.DecklinkManager();
    OutputDecklink->clear();
    // The blank first entry stands for no device, so the list runs one ahead of the manager:
    // Devices[0] is entry 1. The mode list has the same offset, and the code converts with + 1 and
    // - 1.
    OutputDecklink->addItem(QString());
    if (yonetim.DecklinkDestegi) {
        for (const auto &cihaz : yonetim.Devices)
            OutputDecklink->addItem(cihaz->Model);
    }
    // Connected after the device list is filled, since adding a first entry already changes the
    // current index, but before the selection below, so that choosing a device and mode updates
    // the dependent controls.
    connect(OutputDecklink, &QComboBox::currentIndexChanged, this,
            &TAyarEkran::OutputDecklinkChange);
    connect(OutputDecklinkMod, &QComboBox::currentIndexChanged, this,
            &TAyarEkran::OutputDecklinkModChange);
    // The device goes first because choosing it empties and refills the mode list, which would
    // lose a mode chosen earlier. Device 0 with mode 3 becomes entries 1 and 4. A mode index below
    // 0 leaves the mode at what the refill chose.
    if (yonetim.ActiveDevice()) {
        OutputDecklink->setCurrentIndex(yonetim.ActiveDeviceIndex() + 1);
        OutputDecklinkChange();
        if (yonetim.ActiveDevice()->ActiveModeIndex() >= 0)
            OutputDecklinkMod->setCurrentIndex(yonetim.ActiveDevice()->ActiveModeIndex() + 1);
    }
    // 7. The hide box, loaded once the device and mode are chosen (choosing them clears it while
    // no mode is chosen yet), then its rule.
    OutputEkranGizle->setChecked(ayar.YayinCikistaEkranGizle);
    // Called by hand because the mode's signal may not have fired: with no device, nothing
    // changed. In that case the hide box loaded just above is cleared and disabled.
    OutputDecklinkModChange();

    // 8. The IP stream values. The preset is shown as stored; choosing one is what applies it.
    NdiAktif->setChecked(ayar.NdiAktif);
    NdiYayinAdi->setText(ayar.NdiYayinAdi);
    // A stored preset outside the list is moved to the nearest valid entry, so with five presets a
    // 9 would show as the last one, index 4.
    NdiPreset->setCurrentIndex(
        std::clamp(ayar.NdiPreset, 0, int(engine::NdiPresetListesi().size()) - 1));
    metinSec(NdiCozunurluk, ayar.NdiCozunurluk);
    metinSec(NdiFps, ayar.NdiFps);
    NdiInterlace->setChecked(ayar.NdiInterlace);
    NdiFlip->setChecked(ayar.NdiFlip);
    NdiMirror->setChecked(ayar.NdiMirror);
    NdiAktifChange();

    // 10. Network.
    NetIP->setText(LocalIPAddress());
    NetPort->setValue(engine::PortSinirla(ayar.NetPort));
    NetAktif->setChecked(ayar.NetAktif);
    NetAdresKisitla->setChecked(ayar.NetAdresKisitla);
    NetAdresTumu->setChecked(!ayar.NetAdresKisitla);
    // The window edits its own list, taken from the settings here. Additions and removals reach
    // the settings only through Degerler on Apply or OK, so Cancel simply drops them.
    m_adresler = engine::NetAdresListe(ayar.NetAdresListe);
    AdresListeGoster(-1);
    // Two rules work together: this one disables the whole group when remote control is off, and
    // NetAdresKisitlaChange disables the entry fields when all addresses are allowed. Qt keeps a
    // child's own disabled state, so the fields work only when both allow it.
    NetAdresGrup->setEnabled(NetAktif->isChecked());
    NetAdresKisitlaChange();
    NetAktifListeDoldur();

    connect(PointerTipCmb, &QComboBox::currentIndexChanged, PointerSayfa,
            &QStackedWidget::setCurrentIndex);
    // Dragging the slider updates the small picture and the engine's arrow at each step, before
    // anything is applied.
    connect(PointerOkKonum, &QSlider::valueChanged, this, [this](int Deger) {
        OnizlemeCiz();
        m_engine.IsaretciOkOnizle(Deger);
    });
    // Side and type changes redraw only the small picture; unlike the sliders, they send no
    // preview to the engine.
    for (QRadioButton *b : {PointerOkYerSol, PointerOkYerSag})
        connect(b, &QRadioButton::toggled, this, &TAyarEkran::OnizlemeCiz);
    connect(PointerTipCmb, &QComboBox::currentIndexChanged, this, &TAyarEkran::OnizlemeCiz);
    for (QSlider *s : {PointerBarKonum, PointerBarBoyut, PointerBarAlfa})
        connect(s, &QSlider::valueChanged, this, &TAyarEkran::PointerBarKonumChange);
    connect(PointerSifirla, &QPushButton::clicked, this, &TAyarEkran::PointerSifirlaClick);
    // CozunurlukSecimi turns the entry the user picked into the one to select. The signal is
    // activated, which only user choices raise, so setting the index here does not call this
    // again.
    connect(PromptCozunurluk, &QComboBox::activated, this, [this](int Index) {
        PromptCozunurluk->setCurrentIndex(engine::CozunurlukSecimi(Index));
    });
    connect(NdiAktif, &QCheckBox::toggled, this, &TAyarEkran::NdiAktifChange);
    // Only the user's own choices: a preset's values do not switch it back to "Custom...".
    connect(NdiPreset, &QComboBox::activated, this, &TAyarEkran::NdiPresetChange);
    connect(NdiCozunurluk, &QComboBox::activated, this, &TAyarEkran::NdiCozunurlukChange);
    connect(NdiFps, &QComboBox::activated, this, &TAyarEkran::NdiCozunurlukChange);
    connect(NdiInterlace, &QCheckBox::clicked, this, &TAyarEkran::NdiCozunurlukChange);
    connect(NetAktif, &QCheckBox::toggled, NetAdresGrup, &QWidget::setEnabled);
    connect(NetAdresKisitla, &QRadioButton::toggled, this, &TAyarEkran::NetAdresKisitlaChange);
    connect(NetAdresEkle, &QPushButton::clicked, this, &TAyarEkran::NetAdresEkleClick);
    connect(NetAdresSil, &QPushButton::clicked, this, &TAyarEkran::NetAdresSilClick);
    connect(KomutTamam, &QPushButton::clicked, this, &TAyarEkran::KomutTamamClick);
    connect(KomutVazgec, &QPushButton::clicked, this, &TAyarEkran::KomutVazgecClick);
    connect(KomutUygula, &QPushButton::clicked, this, &TAyarEkran::KomutUygulaClick);
    // The server can be absent, and then the client list is not kept up to date. With this window
    // as the receiver, the connection ends when the window is deleted.
    if (engine::CommandServer *sunucu = m_engine.Sunucu())
        connect(sunucu, &engine::CommandServer::clientsChanged, this,
                &TAyarEkran::NetAktifListeDoldur);
}

// Refills the mode list for the chosen device and tries to keep the mode by its title, since the
// same mode can stand at another position on another device. Choosing no device leaves just the
// blank entry.
void TAyarEkran::OutputDecklinkChange()
{
    QString hatirla;
    // Read before the list is cleared below. The first entry is not a mode, so its text is not
    // remembered.
    if (OutputDecklinkMod->currentIndex() > 0)
        hatirla = OutputDecklinkMod->currentText();
    // Clearing, filling and selecting would each report a change and run OutputDecklinkModChange
    // on a half-filled list. With the signals held back it runs once, at the end, on the finished
    // list.
    const QSignalBlocker blok(OutputDecklinkMod);
    OutputDecklinkMod->clear();
    OutputDecklinkMod->addItem(QString());
    TDecklinkManager &yonetim = m_engine.DecklinkManager();
    const int cihaz = OutputDecklink->currentIndex();
    if (cihaz > 0 && yonetim.DecklinkDestegi && cihaz <= int(yonetim.Devices.size())) {
        for (const TDecklinkDisplayMode &mod : yonetim.Devices[size_t(cihaz - 1)]->Modes)
            OutputDecklinkMod->addItem(mod.Title);
        if (!hatirla.isEmpty())
            OutputDecklinkMod->setCurrentIndex(OutputDecklinkMod->findText(hatirla));
    }
    OutputDecklinkModChange();
}

// Brings the two things that depend on the mode into line: the line of size and rate, and the hide
// box. It reads both lists itself, so it can be called at any time, also when nothing is chosen,
// and then the line is empty.
void TAyarEkran::OutputDecklinkModChange()
{
    TDecklinkManager &yonetim = m_engine.DecklinkManager();
    const int cihaz = OutputDecklink->currentIndex();
    const int mod = OutputDecklinkMod->currentIndex();
    QString bilgi;
    if (cihaz > 0 && mod > 0 && cihaz <= int(yonetim.Devices.size())) {
        const auto &modlar = yonetim.Devices[size_t(cihaz - 1)]->Modes;
        if (mod <= modlar.size()) {
            const TDecklinkDisplayMode &m = modlar[mod - 1];
            // The rate is the scale divided by 1000: a mode 1920 wide and 1080 high with a scale
            // of 25000 reads "1920x1080 25fps".
            bilgi = QStringLiteral("%1x%2 %3fps")
                        .arg(m.Width)
                        .arg(m.Height)
                        .arg(m.FrameTimeScale / 1000);
        }
    }
    OutputDecklinkModBilgi->setText(bilgi);
    // A mode counts as chosen past the first entry (which may read "(None)").
    const bool secili = mod > 0;
    OutputEkranGizle->setEnabled(secili);
    // Hiding the main display makes sense only with an output mode, so the tick is removed and not
    // just greyed out; otherwise Degerler would still return it. Choosing a mode again enables the
    // box but does not bring the tick back.
    if (!secili)
        OutputEkranGizle->setChecked(false);
}

void TAyarEkran::NdiAktifChange()
{
    NdiPanel->setEnabled(NdiAktif->isChecked());
}

// Copies the chosen preset's values into the three fields. An entry without values leaves them as
// they are. Setting them by code raises neither activated nor clicked, so NdiCozunurlukChange does
// not run and the preset stays selected.
void TAyarEkran::NdiPresetChange()
{
    const auto degerler = engine::NdiPresetDegerleri(NdiPreset->currentIndex());
    if (!degerler)
        return;
    NdiCozunurluk->setCurrentIndex(degerler->CozunurlukSira);
    metinSec(NdiFps, degerler->Fps);
    NdiInterlace->setChecked(degerler->Interlace);
}

// A resolution, rate or interlace chosen by hand no longer matches a named preset, so the list
// goes back to its first entry. This does not run NdiPresetChange, and the user's value stays.
void TAyarEkran::NdiCozunurlukChange()
{
    NdiPreset->setCurrentIndex(0);
}

void TAyarEkran::NetAdresKisitlaChange()
{
    const bool acik = NetAdresKisitla->isChecked();
    for (QWidget *w :
         std::initializer_list<QWidget *> {NetAdresGir, NetAdresEkle, NetAdresSil, NetAdresListe})
        w->setEnabled(acik);
}

// Rebuilds the visible list from m_adresler, so that row numbers and positions in m_adresler
// agree; NetAdresSilClick relies on this. Secilen is the row to select, -1 for none.
void TAyarEkran::AdresListeGoster(int Secilen)
{
    NetAdresListe->clear();
    NetAdresListe->addItems(m_adresler.Adresler());
    NetAdresListe->setCurrentRow(Secilen);
}

// Ekle judges the text and reports through secilen which row to show. The field is emptied only
// when the address is in the list; after a refusal the text stays for the user to correct.
void TAyarEkran::NetAdresEkleClick()
{
    int secilen = -1;
    const auto sonuc = m_adresler.Ekle(NetAdresGir->text(), &secilen);
    switch (sonuc) {
    case engine::NetAdresListe::Sonuc::Bos:
        return;
    case engine::NetAdresListe::Sonuc::Eklendi:
    case engine::NetAdresListe::Sonuc::ZatenVar:
        AdresListeGoster(secilen);
        NetAdresGir->clear();
        return;
    case engine::NetAdresListe::Sonuc::Gecersiz:
        // Focus is moved before the message opens, so that it is back in the address field once
        // the message is closed.
        NetAdresGir->setFocus();
        QMessageBox::warning(this, windowTitle(),
                             TProYardimci::Dil(QStringLiteral("Engine.Settings_NetInvalidAddress"),
                                               engine::NetAdresListe::Mesaj(sonuc)));
        return;
    case engine::NetAdresListe::Sonuc::Dolu:
        QMessageBox::warning(this, windowTitle(),
                             TProYardimci::Dil(QStringLiteral("Engine.Settings_NetListFull"),
                                               engine::NetAdresListe::Mesaj(sonuc)));
        return;
    }
}

void TAyarEkran::NetAdresSilClick()
{
    const int satir = NetAdresListe->currentRow();
    // Nothing is selected at first or in an empty list, and then there is nothing to remove.
    // Otherwise Sil also returns the row to select afterwards, so several addresses can be removed
    // one after another.
    if (satir < 0)
        return;
    AdresListeGoster(m_adresler.Sil(satir));
}

// Called once on opening and again at each clientsChanged. It starts from an empty list each time,
// so clients that left disappear; without a server the list stays empty.
void TAyarEkran::NetAktifListeDoldur()
{
    NetAktifListe->clear();
    if (engine::CommandServer *sunucu = m_engine.Sunucu())
        NetAktifListe->addItems(sunucu->clientAddresses());
}

// Runs when any of the three bar sliders moves and always passes on all three values. The sliders
// at 50, 80 and 50 give the engine 0.5, 0.2 and 0.5.
void TAyarEkran::PointerBarKonumChange()
{
    for (QSlider *s : {PointerBarKonum, PointerBarBoyut, PointerBarAlfa})
        s->setToolTip(QLatin1Char('%') + QString::number(s->value()));
    OnizlemeCiz();
    m_engine.IsaretciBarOnizle(1 - PointerBarKonum->value() / 100.0,
                               1 - PointerBarBoyut->value() / 100.0,
                               1 - PointerBarAlfa->value() / 100.0);
}

// Copies the state of the controls into the small picture and asks for a repaint. It uses the same
// 1 - value / 100 as PointerBarKonumChange, and the two must stay alike for picture and engine to
// agree.
void TAyarEkran::OnizlemeCiz()
{
    // The member is a plain widget pointer because the picture's class is known only in this
    // source. The unchecked cast is valid as long as FormCreate stores a PointerOnizleme there.
    auto *o = static_cast<PointerOnizleme *>(m_onizleme);
    o->Bar = PointerTipCmb->currentIndex() == 1;
    o->OkKonum = PointerOkKonum->value();
    o->OkSagda = PointerOkYerSag->isChecked();
    o->BarMerkez = 1 - PointerBarKonum->value() / 100.0;
    o->BarAralik = 1 - PointerBarBoyut->value() / 100.0;
    o->BarOpaklik = 1 - PointerBarAlfa->value() / 100.0;
    o->update();
}

// Resets only the type on show; the other type's sliders, the arrow's side and the show button
// keep their state. Each slider that really changes raises valueChanged, so picture and engine
// follow without a call here.
void TAyarEkran::PointerSifirlaClick()
{
    if (PointerTipCmb->currentIndex() == 0) {
        PointerOkKonum->setValue(15);
    } else {
        PointerBarKonum->setValue(50);
        PointerBarBoyut->setValue(80);
        PointerBarAlfa->setValue(50);
    }
}

// A snapshot of what the window shows, valid or not yet applied; it changes nothing itself. A
// setting added to the window needs a line here and one in FormCreate, or it will not be carried
// both ways.
engine::AyarEkranDegerler TAyarEkran::Degerler() const
{
    engine::AyarEkranDegerler d;
    d.PromptPerformansYuksek = PromptPerformansYuksek->isChecked();
    d.YayinCozunurluk = PromptCozunurluk->currentText();
    d.LogAktif = PromptLog->isChecked();
    d.PromptHizCarpan = PromptHizFaktor->currentText();
    d.PromptHizMakArtir = PromptHizMakArtir->isChecked();
    d.PromptFareGizle = PromptFareGizle->isChecked();
    // Takes the English word attached to the entry, not the translated text, so the stored value
    // does not depend on the language.
    d.PromptBosEkran = PromptBosEkran->currentData().toString();
    // A list without a selection has index -1, which becomes 0, the default display.
    d.PromptEkranSira = std::max(0, PromptEkranSira->currentIndex());
    d.KontrolTersTuslar = KontrolTersTuslar->isChecked();
    d.KontrolTersFare = KontrolTersFare->isChecked();
    d.KontrolTersJOG = KontrolTersJOG->isChecked();
    d.KontrolTersRF = KontrolTersRF->isChecked();
    // Both output positions are list positions, one ahead of the manager's, with 0 for no choice;
    // the mode's can also be -1. The texts go along with them.
    d.CihazSira = OutputDecklink->currentIndex();
    d.CikisKart = OutputDecklink->currentText();
    d.ModSira = OutputDecklinkMod->currentIndex();
    d.CikisMod = OutputDecklinkMod->currentText();
    d.YayinCihazFlip = OutputCihazFlip->isChecked();
    d.YayinCihazMirror = OutputCihazMirror->isChecked();
    d.YayinEkranFlip = OutputEkranFlip->isChecked();
    d.YayinEkranMirror = OutputEkranMirror->isChecked();
    d.YayinCikistaEkranGizle = OutputEkranGizle->isChecked();
    d.IsaretciTurSira = PointerTipCmb->currentIndex();
    d.IsaretciOkKonum = PointerOkKonum->value();
    d.IsaretciBarKonum = PointerBarKonum->value();
    d.IsaretciBarBoyut = PointerBarBoyut->value();
    d.IsaretciBarAlfa = PointerBarAlfa->value();
    d.IsaretciGoster = PointerGoster->isChecked();
    d.IsaretciSagda = PointerOkYerSag->isChecked();
    d.NdiAktif = NdiAktif->isChecked();
    d.NdiYayinAdi = NdiYayinAdi->text();
    d.NdiCozunurluk = NdiCozunurluk->currentText();
    d.NdiFps = NdiFps->currentText();
    d.NdiInterlace = NdiInterlace->isChecked();
    d.NdiFlip = NdiFlip->isChecked();
    d.NdiMirror = NdiMirror->isChecked();
    d.NetPort = NetPort->value();
    d.NetAktif = NetAktif->isChecked();
    // The two buttons exclude each other, so this equals the state of NetAdresKisitla.
    d.NetAdresKisitla = !NetAdresTumu->isChecked();
    d.NetAdresListe = m_adresler.Adresler();
    return d;
}

// Hands the current values, the settings object and the engine steps to AyarlariUygula and leaves
// the window open. KomutTamamClick uses it too, so OK and Apply cannot drift apart.
void TAyarEkran::KomutUygulaClick()
{
    EngineHedef hedef(m_engine);
    engine::AyarlariUygula(Degerler(), m_engine.Ayar(), hedef);
}

// Applies first, so that the save called next works on the settings object that has just been
// given the new values.
void TAyarEkran::KomutTamamClick()
{
    KomutUygulaClick();
    // A failed save shows its error text, and the window still closes; the applied values are not
    // taken back.
    if (const auto kayit = m_engine.Ayar().AyarlariKaydet(); !kayit)
        QMessageBox::warning(this, windowTitle(), kayit.error());
    accept();
}

// Lets AyarlariGeriAl run its engine steps before the window closes. The settings object is not
// passed, so values applied earlier with Apply are not undone from here.
void TAyarEkran::KomutVazgecClick()
{
    EngineHedef hedef(m_engine);
    engine::AyarlariGeriAl(hedef);
    // The base class is named on purpose: this class's own reject() calls KomutVazgecClick, so an
    // unqualified call would never end.
    QDialog::reject();
}

void TAyarEkran::reject()
{
    // Esc acts as Cancel.
    KomutVazgecClick();
}

void TAyarEkran::closeEvent(QCloseEvent *event)
{
    // The title-bar button closes without Cancel's step: the settings stay, and so do the
    // previews on the engine until its pointer is laid out again.
    event->accept();
    // QDialog's own close handling would call reject() and with it Cancel's engine step. Going
    // straight to done avoids that and still remembers the tab.
    done(QDialog::Rejected);
}

// The common end of every closing path here, since QDialog's accept and reject also call it. The
// tab is read first, while the window is still intact.
void TAyarEkran::done(int r)
{
    g_sonSayfa = Sayfalar->currentIndex();
    // Cleared here and not left to the destructor, because deletion comes later; until then
    // OpenEngineSettingsDialog would raise a window that has already closed.
    if (g_acik == this)
        g_acik = nullptr;
    QDialog::done(r);
}

namespace TProYardimci {

// Puts the loaded language's texts on the open window and returns at once when there is none.
// FormCreate calls it after the widgets exist and before any values are loaded.
void DilUygula_EngineAyarlar()
{
    TAyarEkran *f = TAyarEkran::Acik();
    if (!f)
        return;
    auto dil = [](const char *Anahtar, const char *Varsayilan) {
        return Dil(QString::fromLatin1(Anahtar), QString::fromLatin1(Varsayilan));
    };
    f->setWindowTitle(dil("Engine.Settings_Settings", "Settings"));
    f->KomutTamam->setText(dil("General_OK", "OK"));
    f->KomutVazgec->setText(dil("General_Cancel", "Cancel"));
    // The numbers are the tabs' positions in the order FormCreate adds them, not the order of
    // these lines. The Network tab is missing here because it gets its translated title when it is
    // added.
    f->Sayfalar->setTabText(0, dil("General_General", "General"));
    f->Sayfalar->setTabText(3, dil("Engine.Settings_SettingOutput", " Output "));
    f->Sayfalar->setTabText(1, dil("Engine.Settings_SettingReading", " Reading "));
    f->Sayfalar->setTabText(2, dil("Engine.Settings_SettingControl", " Controllers "));
    f->PromptPerformansYuksek->setText(
        dil("Engine.Settings_PromptHighPerformance", "High Performance"));
    f->PromptFareGizle->setText(dil("Engine.Settings_PromptHideMouse", "Auto Hide Mouse"));
    f->PromptLog->setText(dil("General_Logging", "Logging"));
    f->OutputEkranFlip->setText(dil("Engine.Settings_FlipScreen", "Flip Display"));
    f->OutputCihazFlip->setText(dil("Engine.Settings_FlipDevice", "Flip Output"));
    f->OutputEkranGizle->setText(dil("Engine.Settings_HideDisplay", "Hide Main When Output"));
    // Empties the mode list down to a single "(None)" entry, so this has to come before the device
    // and mode are loaded. Once a device is chosen, OutputDecklinkChange replaces that entry with
    // a blank one.
    f->OutputDecklinkMod->clear();
    f->OutputDecklinkMod->addItem(QLatin1Char('(') + dil("General_None", "None")
                                  + QLatin1Char(')'));
    f->KontrolTersTuslar->setText(dil("Engine.Settings_ControlRevertKeys", "Revert Up-Down Keys"));
    f->KontrolTersFare->setText(dil("Engine.Settings_ControlRevertMouse", "Revert Mouse Wheel"));
    f->KontrolTersJOG->setText(dil("Engine.Settings_ControlRevertJOG", "Revert JOG Scroller"));
    f->KontrolTersRF->setText(dil("Engine.Settings_ControlRevertSlider", "Revert RF Slider"));
    // Only the texts of the two entries change, so their positions, 0 for the arrow and 1 for the
    // highlight, keep the meaning the rest of the window gives them.
    f->PointerTipCmb->setItemText(0, dil("Engine.Settings_PointerArrow", "Arrow"));
    f->PointerTipCmb->setItemText(1, dil("Engine.Settings_PointerHighlight", "Highlight"));
    f->PointerGoster->setToolTip(dil("Engine.Settings_PointerShow", "Show Feature"));
    f->PointerSifirla->setText(dil("General_ResetToDefault", "Reset to Default"));
    f->PointerOkYerSol->setToolTip(dil("Engine.Settings_PointerArrowOnLeft", "On Left"));
    f->PointerOkYerSag->setToolTip(dil("Engine.Settings_PointerArrowOnRight", "On Right"));
}

void DilUygula_EngineAna() { }

} // namespace TProYardimci

// Opens the settings window, or brings the open one to the front with its unsaved edits intact; in
// that case Engine is not used. The pointer returned is not the caller's to delete and is valid
// only until the window closes and deletes itself.
TAyarEkran *OpenEngineSettingsDialog(TQNEngine &Engine)
{
    if (TAyarEkran *acik = TAyarEkran::Acik()) {
        acik->raise();
        acik->activateWindow();
        return acik;
    }
    auto *f = new TAyarEkran(Engine);
    f->show();
    f->raise();
    f->activateWindow();
    return f;
}
