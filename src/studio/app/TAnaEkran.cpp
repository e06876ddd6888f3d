#include "TAnaEkran.h"

#include "TProYardimci_Studio.h"

#include <common/TAyarStudio.h>
#include <common/TProYardimci_Dil.h>
#include <common/TProYardimci_Gunluk.h>
#include <common/widgethelpers.h>
#include <newsroom/TAkis.h>
#include <studio/editor/editorpane.h>
#include <studio/editor/scripteditor.h>
#include <studio/import/documentimport.h>
#include <studio/link/TIstemciYonetim.h>
#include <studio/panel/panelsizes.h>
#include <tessaris/localipc.h>
#include <tessaris/wholefile.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

TAnaEkran *g_anaEkran = nullptr;

void Gunluk(const QString &Mesaj)
{
    TProYardimci::GunlukYaz(Mesaj);
}

// An area of the window: a named panel with an empty layout of the given direction that its
// area fills.
template<typename Layout>
QWidget *Alan(const char *Ad, QWidget *Ust)
{
    auto *alan = new QWidget(Ust);
    alan->setObjectName(QLatin1String(Ad));
    auto *yerlesim = new Layout(alan);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->setSpacing(2);
    return alan;
}

QString MetinOku(const QString &Dosya)
{
    QFile dosya(Dosya);
    if (!dosya.open(QIODevice::ReadOnly))
        return {};
    QByteArray veri = dosya.readAll();
    if (veri.startsWith("\xEF\xBB\xBF"))
        veri.remove(0, 3);
    return QString::fromUtf8(veri);
}

// The last script's files are the user's alone: scripts are often under embargo.
tessaris::Result<> MetinYaz(const QString &Dosya, const QString &Metin)
{
    return tessaris::writeFileWhole(Dosya, Metin.toUtf8(), tessaris::kPrivateFile);
}

} // namespace

TAnaEkran::TAnaEkran(TAyarStudio &AyarKayit, const QString &StartFile, QWidget *parent)
    : QMainWindow(parent)
    , Ayar(AyarKayit)
{
    g_anaEkran = this;
    setObjectName(QStringLiteral("AnaEkran"));
    setWindowTitle(QStringLiteral("Quillon Studio"));
    FormCreate(StartFile);
}

TAnaEkran::~TAnaEkran()
{
    FormDestroy();
    g_anaEkran = nullptr;
}

TAnaEkran *TAnaEkran::AnaEkran()
{
    return g_anaEkran;
}

void TAnaEkran::FormCreate(const QString &StartFile)
{
    ProgramAyarlariYukle();
    Gunluk(QStringLiteral("================================"));
    Gunluk(QStringLiteral("Studio Create"));

    // Hints of the controls under the mouse go to the status bar.
    qApp->installEventFilter(this);

    YerlesimKur();
    DurumPanelKur();
    EditorKur();
    PanelKur();
    AkisKur();
    DurumSurumDenetlePanel->hide();
    PanelOtoGuncel->hide();

    // Files dropped from a file manager (accepted until the window goes away).
    setAcceptDrops(true);

    resize(kTasarimGenislik, kTasarimYukseklik);
    setMinimumSize(kEnAzBoyut, kEnAzBoyut);
    if (const auto yer = PlaceFormOnDisplay(this, 0); !yer)
        Gunluk(yer.error());
    EditorOlcek->hide();

    Gunluk(QStringLiteral("Studio Create: Init"));
    if (const auto dil = TProYardimci::DilYukle(Ayar.AktifDil); !dil)
        Gunluk(dil.error());
    AyarlarKur();
    EngineListeDoldur();
    ComboSelectText(EngineListe, Ayar.Main_LastConnectedRenderer);
    if (EngineListe->currentIndex() < 0
        || EngineListe->currentText() != Ayar.Main_LastConnectedRenderer)
        EngineListe->setCurrentIndex(EngineListe->count() > 0 ? 0 : -1);

    EditorMetinYaz(
        QStringLiteral("<h1>{Quillon Studio}</h1> <p>")
        + TProYardimci::Dil(QStringLiteral("Studio.Main_EditorHello"), QStringLiteral("Hello"))
        + QStringLiteral(" Quillon.</p> "));
    EditorDegistiYaz(false);
    EditorStilAyarla();

    Gunluk(QStringLiteral("Studio Create: Editor Rundown"));
    EditorAkis = new TAkis;

    MosKur();

    EkranBaslikYaz();

    Gunluk(QStringLiteral("Studio Create: Server Connection"));
    IstemciYonetim = new TIstemciYonetim(this);
    connect(IstemciYonetim, &TIstemciYonetim::OnMesajGeldi, this,
            &TAnaEkran::IstemciYonetim_OnMesajGeldi);
    connect(IstemciYonetim, &TIstemciYonetim::OnBaglandi, this,
            &TAnaEkran::IstemciYonetim_OnBaglandi);
    connect(IstemciYonetim, &TIstemciYonetim::OnBaglantiKesildi, this,
            &TAnaEkran::IstemciYonetim_OnBaglantiKesildi);
    connect(IstemciYonetim, &TIstemciYonetim::OnBaglantiDustu, this,
            &TAnaEkran::IstemciYonetim_OnBaglantiDustu);
    // A change of the script ends a fetch of the engine's content: its answer would undo it.
    connect(Editor, &studio::ScriptEditor::contentsChanged, this,
            [this] { IcerikBekleniyor = false; });
    PanelLinkBagla();
    DurumBaglantiYaz();

    FBaslangicDosyasi = StartFile;
    HaberListeKur();
    // The texts in the loaded language, once every control of the window exists.
    TProYardimci::DilUygula_StudioAna();
    OdakSirasiKur();

    Gunluk(QStringLiteral("Studio Created"));
}

void TAnaEkran::BaslangicBelgesiAc(const QString &StartFile)
{
    if (!StartFile.isEmpty() && QFileInfo(StartFile).isFile()) {
        EditorDosyaAc(StartFile);
        return;
    }
    if (!Ayar.SonBelgeKaydet)
        return;
    Gunluk(QStringLiteral("Studio Create: Last Script Load"));
    if (!Ayar.SonBelgeDosya.isEmpty() && QFileInfo(Ayar.SonBelgeDosya).isFile()) {
        EditorDosyaAc(Ayar.SonBelgeDosya);
    } else if (QFileInfo(Ayar.SonBelgeYazi).isFile() && QFileInfo(Ayar.SonBelgeStil).isFile()) {
        EditorStilSatirlarYaz(MetinOku(Ayar.SonBelgeStil).split(QStringLiteral("\r\n")));
        EditorMetinYaz(MetinOku(Ayar.SonBelgeYazi));
    }
    EditorStilAyarla();
}

void TAnaEkran::OdakSirasiKur()
{
    // Tab walks the window as it reads: the left column from the story list down, the editor's
    // tool bars and the editor, the engine panel and the speed column, then the status bar.
    // Inside each area the controls follow one another as they were placed (top to bottom, left
    // to right). The parts of a compound control (a list's viewport, a combo box's line edit)
    // take no place of their own.
    const auto bilesik = [](const QWidget *W) {
        return qobject_cast<const QComboBox *>(W) || qobject_cast<const QAbstractSpinBox *>(W)
            || qobject_cast<const QAbstractScrollArea *>(W);
    };
    QList<QWidget *> sira;
    for (QWidget *alan : {PanelSol, PanelOrtaUst, static_cast<QWidget *>(Editor), PanelOtoGuncel,
                          PanelOrtaAlt, PanelSag, DurumPanel}) {
        QList<QWidget *> kontroller {alan};
        kontroller += alan->findChildren<QWidget *>();
        for (QWidget *kontrol : kontroller) {
            if (!(kontrol->focusPolicy() & Qt::TabFocus) || kontrol->focusProxy()
                || kontrol->window() != this)
                continue;
            bool parca = false;
            if (kontrol != alan)
                for (QWidget *ust = kontrol->parentWidget(); ust && !parca;
                     ust = ust == alan ? nullptr : ust->parentWidget())
                    parca = bilesik(ust);
            if (!parca)
                sira.append(kontrol);
        }
    }
    for (qsizetype i = 1; i < sira.size(); ++i)
        setTabOrder(sira[i - 1], sira[i]);
}

void TAnaEkran::YerlesimKur()
{
    auto *merkez = new QWidget(this);
    merkez->setObjectName(QStringLiteral("Merkez"));
    auto *merkezYerlesim = new QHBoxLayout(merkez);
    merkezYerlesim->setContentsMargins(0, 0, 0, 0);
    setCentralWidget(merkez);

    BolucuSol = new QSplitter(Qt::Horizontal, merkez);
    BolucuSol->setObjectName(QStringLiteral("BolucuSol"));
    BolucuSol->setChildrenCollapsible(false);
    merkezYerlesim->addWidget(BolucuSol);

    // Left column: the story list above, the rundown lists and the device list below.
    PanelSol = Alan<QVBoxLayout>("PanelSol", BolucuSol);
    PanelSol->setMinimumWidth(panel::kLeftColumnMin);
    PanelSol->setMaximumWidth(panel::kLeftColumnMax);
    BolucuAkis = new QSplitter(Qt::Vertical, PanelSol);
    BolucuAkis->setObjectName(QStringLiteral("BolucuAkis"));
    BolucuAkis->setChildrenCollapsible(false);
    PanelSol->layout()->addWidget(BolucuAkis);
    PanelStory = Alan<QVBoxLayout>("PanelStory", BolucuAkis);
    PanelStory->setMinimumHeight(80);
    PanelSolAlt = Alan<QVBoxLayout>("PanelSolAlt", BolucuAkis);
    PanelSolAlt->setMinimumHeight(80);
    PanelAkis = Alan<QVBoxLayout>("PanelAkis", PanelSolAlt);
    PanelCihazlar = Alan<QVBoxLayout>("PanelCihazlar", PanelSolAlt);
    PanelSolAlt->layout()->addWidget(PanelAkis);
    PanelSolAlt->layout()->addWidget(PanelCihazlar);
    BolucuAkis->addWidget(PanelStory);
    BolucuAkis->addWidget(PanelSolAlt);
    // The story list and the rundown and device lists share the column's height evenly.
    BolucuAkis->setStretchFactor(0, 1);
    BolucuAkis->setStretchFactor(1, 1);
    BolucuAkis->setSizes({1000, 1000});

    // Centre: the editor between its tool bars.
    PanelOrta = Alan<QVBoxLayout>("PanelOrta", BolucuSol);
    PanelOrtaUst = Alan<QHBoxLayout>("PanelOrtaUst", PanelOrta);
    PanelOtoGuncel = Alan<QHBoxLayout>("PanelOtoGuncel", PanelOrta);
    PanelOrtaAlt = Alan<QHBoxLayout>("PanelOrtaAlt", PanelOrta);
    EditorOlcek = new QSlider(Qt::Horizontal, PanelOrtaAlt);
    EditorOlcek->setObjectName(QStringLiteral("EditorOlcek"));
    EditorOlcek->setAccessibleName(QStringLiteral("Zoom"));
    EditorOlcek->setRange(10, 100);
    EditorOlcek->setValue(100);
    PanelOrtaAlt->layout()->addWidget(EditorOlcek);

    // Right column: the engine panel and the speed column.
    PanelSag = Alan<QHBoxLayout>("PanelSag", BolucuSol);
    PanelSag->setMinimumWidth(panel::kRightColumnMin);
    PanelSagEngine = Alan<QVBoxLayout>("PanelSagEngine", PanelSag);
    PanelKumanda = Alan<QVBoxLayout>("PanelKumanda", PanelSag);
    PanelKumanda->setFixedWidth(83);
    PanelSag->layout()->addWidget(PanelSagEngine);
    PanelSag->layout()->addWidget(PanelKumanda);
    PanelKontrol = Alan<QHBoxLayout>("PanelKontrol", PanelSagEngine);
    PanelOnizle = Alan<QVBoxLayout>("PanelOnizle", PanelSagEngine);
    OnizleKomutPanel = Alan<QHBoxLayout>("OnizleKomutPanel", PanelSagEngine);
    PanelSpot = Alan<QVBoxLayout>("PanelSpot", PanelSagEngine);
    PanelEngine = Alan<QVBoxLayout>("PanelEngine", PanelSagEngine);
    auto *sagYerlesim = static_cast<QVBoxLayout *>(PanelSagEngine->layout());
    sagYerlesim->addWidget(PanelKontrol);
    sagYerlesim->addWidget(PanelOnizle);
    sagYerlesim->addWidget(OnizleKomutPanel);
    sagYerlesim->addWidget(PanelSpot);
    sagYerlesim->addWidget(PanelEngine);
    // The preview is as high as its picture needs; what the column has beyond its panels stays
    // below them.
    sagYerlesim->addStretch(1);

    BolucuSol->addWidget(PanelSol);
    BolucuSol->addWidget(PanelOrta);
    BolucuSol->addWidget(PanelSag);
    BolucuSol->setStretchFactor(1, 1);
    BolucuSol->setSizes({281, kTasarimGenislik - 281 - 451, 451});
}

void TAnaEkran::DurumPanelKur()
{
    auto *durum = new QStatusBar(this);
    durum->setObjectName(QStringLiteral("DurumPanel"));
    durum->setSizeGripEnabled(false);
    // A dark bar: the connection colours (deep sky blue, light grey) are made to stand on it.
    durum->setStyleSheet(QStringLiteral("QStatusBar { background: #2B2B2B; }"
                                        " QStatusBar QLabel { color: #F0F0F0; }"));
    setStatusBar(durum);
    DurumPanel = durum;

    DurumPanelYazi = new QLabel(durum);
    DurumPanelYazi->setObjectName(QStringLiteral("DurumPanelYazi"));
    DurumPanelYazi->setWordWrap(false);
    DurumPanelYazi->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    DurumPanelYazi->setMinimumWidth(0);
    DurumPanelYazi->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    durum->addWidget(DurumPanelYazi, 1);

    DurumSurumDenetlePanel = Alan<QHBoxLayout>("DurumSurumDenetlePanel", durum);
    DurumSurumDenetle = new QLabel(QStringLiteral("New version released!"), DurumSurumDenetlePanel);
    DurumSurumDenetle->setObjectName(QStringLiteral("DurumSurumDenetle"));
    DurumSurumDenetlePanel->layout()->addWidget(DurumSurumDenetle);
    durum->addPermanentWidget(DurumSurumDenetlePanel);

    DurumSunucuPanel = Alan<QHBoxLayout>("DurumSunucuPanel", durum);
    DurumBaglanti = new QToolButton(DurumSunucuPanel);
    DurumBaglanti->setObjectName(QStringLiteral("DurumBaglanti"));
    DurumBaglanti->setText(QStringLiteral("\u25CF"));
    DurumBaglanti->setAutoRaise(true);
    DurumBaglanti->setAccessibleName(QStringLiteral("Engine connection"));
    DurumBaglantiAdres = new QPushButton(DurumSunucuPanel);
    DurumBaglantiAdres->setObjectName(QStringLiteral("DurumBaglantiAdres"));
    DurumBaglantiAdres->setFlat(true);
    DurumBaglantiAdres->setAccessibleName(QStringLiteral("Engine address"));
    DurumSunucuPanel->layout()->addWidget(DurumBaglantiAdres);
    DurumSunucuPanel->layout()->addWidget(DurumBaglanti);
    durum->addPermanentWidget(DurumSunucuPanel);
}

void TAnaEkran::ProgramAyarlariYukle()
{
    Ayar.AyarlariGetir();
    TProYardimci::GunlukAyarla(Ayar);
    for (const QString &satir : std::as_const(Ayar.DizinNotlari))
        Gunluk(satir);
}

bool TAnaEkran::ProgramAyarlariKaydet()
{
    Ayar.Main_LastConnectedRenderer = ComboSelectedText(EngineListe);
    Ayar.SonBelgeDosya = EditorDosya;
    Ayar.Main_RundownListPage = AkisSayfalar->currentIndex();
    bool tamam = true;
    if (const auto kayit = Ayar.AyarlariKaydet(); !kayit) {
        KapanisHatasi(QStringLiteral("Studio Close: Save failed: "), kayit.error());
        tamam = false;
    }
    // The kept rundowns do not depend on the settings files: a failed settings file loses them not.
    if (Ayar.Mos_AkislariTut) {
        if (const auto kayit = MosAkislariKaydet(); !kayit) {
            KapanisHatasi(QStringLiteral("Studio Close: MOS rundowns not kept: "), kayit.error());
            tamam = false;
        }
    }
    return tamam;
}

void TAnaEkran::KapanisHatasi(const QString &Adim, const QString &Hata)
{
    // Logged whether the log is on or not, and on stderr: a lost script must never go unseen.
    TProYardimci::HataYaz(Adim + Hata);
    FKapanisHatalari << Hata;
}

void TAnaEkran::SinyalleKapat()
{
    FSinyalleKapaniyor = true;
    close();
    FSinyalleKapaniyor = false;
}

void TAnaEkran::SetStatusText(const QString &Text)
{
    QString satir = Text;
    satir.replace(u'\r', u' ');
    satir.replace(u'\n', u' ');
    DurumPanelYazi->setText(satir);
}

void TAnaEkran::Application_OnHint(const QString &Hint)
{
    SetStatusText(Hint);
}

bool TAnaEkran::eventFilter(QObject *watched, QEvent *event)
{
    // The status bar shows the hint of the control under the mouse, or of the nearest control
    // around it that has one (the line edit of a drop-down list shows the list's), and nothing
    // over a control without one. Leaving a control for the one around it shows that one's.
    const bool giris = event->type() == QEvent::Enter;
    if ((giris || event->type() == QEvent::Leave) && watched->isWidgetType()) {
        const auto *kontrol = static_cast<QWidget *>(watched);
        if (kontrol->window() == this && kontrol != this) {
            QString ipucu;
            for (const QWidget *w = giris ? kontrol : kontrol->parentWidget();
                 w && w != this && ipucu.isEmpty(); w = w->parentWidget())
                ipucu = w->toolTip();
            Application_OnHint(ipucu);
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TAnaEkran::DurumBaglantiYaz(bool Durum)
{
    const QString renk = Durum ? QStringLiteral("#00BFFF") : QStringLiteral("#DCDCDC");
    DurumBaglantiAdres->setText(Durum
                                    ? IstemciYonetim->Host()
                                    : TProYardimci::Dil(QStringLiteral("Studio.Main_NotConnected"),
                                                        QStringLiteral("(Not connected)")));
    const QString stil = QStringLiteral("color: %1;").arg(renk);
    DurumBaglantiAdres->setStyleSheet(stil);
    DurumBaglanti->setStyleSheet(stil);
}

void TAnaEkran::DurumBaglantiYaz()
{
    DurumBaglantiYaz(IstemciYonetim && IstemciYonetim->Bagli());
}

void TAnaEkran::StudioNotifyMessage(int Notice)
{
    if (Notice == tessaris::EngineMsgListening)
        EngineDinliyor();
}

void TAnaEkran::HandleDroppedFiles(const QList<QUrl> &Urls)
{
    if (Urls.isEmpty())
        return;
    // A file manager sends each path as a URL, with non-ASCII names percent-encoded.
    const QString dosya = Urls.first().toLocalFile().trimmed();
    if (!dosya.isEmpty() && studio::isAcceptedDocument(dosya))
        EditorDosyaAc_Harici(dosya);
}

void TAnaEkran::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TAnaEkran::dropEvent(QDropEvent *event)
{
    const QList<QUrl> adresler = event->mimeData()->urls();
    event->acceptProposedAction();
    // Opened after the drop has ended, so the file manager is not held by the question.
    QTimer::singleShot(0, this, [this, adresler] { HandleDroppedFiles(adresler); });
}

void TAnaEkran::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TAnaEkran::FormShow()
{
    // The editor's zoom follows the editor's width: 1700 pixels show the script at 100 %, in
    // steps of 5 %.
    const int olcek
        = std::clamp(int(std::nearbyint(Editor->width() / 1700.0 * 100.0 / 5.0)) * 5, 10, 100);
    if (EditorOlcek->value() != olcek)
        EditorOlcek->setValue(olcek);
    Gunluk(QStringLiteral("Studio Show"));
    if (!FBaslangicBelgesiAcildi) {
        FBaslangicBelgesiAcildi = true;
        // The start document opens once the window is up: the editor then has the width it lays
        // the script out at, and the window answers while a long script is read.
        QTimer::singleShot(0, this, [this] {
            BaslangicBelgesiAc(FBaslangicDosyasi);
            Gunluk(QStringLiteral("Studio Ready"));
        });
    }
}

void TAnaEkran::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

bool TAnaEkran::FormCloseQuery()
{
    return EditorDosyaDegistiKontrol();
}

void TAnaEkran::FormClose()
{
    Gunluk(QStringLiteral("Studio Close"));
    DurumSaat->stop();
    EkranYakalaSaat->stop();
    Gunluk(QStringLiteral("Studio Close: Save"));
    FKapanisHatalari.clear();
    ProgramAyarlariKaydet();
    Gunluk(QStringLiteral("Studio Close: MOS Rundowns Delete"));
    MosAkislariSil();
    if (Ayar.SonBelgeKaydet)
        SonBelgeKaydet();
    // Said while the window is still there; the files written before stay as they were.
    if (!FKapanisHatalari.isEmpty() && !FSinyalleKapaniyor)
        EditorPanel->SaveFailed(FKapanisHatalari.join(QStringLiteral("\r\n")));
    Gunluk(QStringLiteral("Studio Closed"));
}

void TAnaEkran::SonBelgeKaydet()
{
    Gunluk(QStringLiteral("Studio Close: Last Script Save"));
    const QString klasor = QFileInfo(Ayar.SonBelgeYazi).absolutePath();
    if (const auto klasorYap = tessaris::makePrivateFolder(klasor); !klasorYap) {
        KapanisHatasi(QStringLiteral("Studio Close: Last Script Save failed: "), klasorYap.error());
        return;
    }
    for (const auto &kayit :
         {MetinYaz(Ayar.SonBelgeYazi, EditorMetin()),
          MetinYaz(Ayar.SonBelgeStil, EditorStilSatirlar().join(QStringLiteral("\r\n")))}) {
        if (!kayit)
            KapanisHatasi(QStringLiteral("Studio Close: Last Script Save failed: "), kayit.error());
    }
}

void TAnaEkran::FormDestroy()
{
    Gunluk(QStringLiteral("Studio Destroy"));
    setAcceptDrops(false);
    delete IstemciYonetim; // stops reading before the connection closes
    IstemciYonetim = nullptr;
    AkisBitir();
    Ayar.Free();
    delete EditorAkis;
    EditorAkis = nullptr;
    Gunluk(QStringLiteral("Studio Destroyed"));
}
