/*
 * Builds the Studio's settings dialog and carries values between its controls and a TAyarStudio.
 * The constructor builds the tabs, fills the controls from the settings and then lists the
 * languages; after that the controls are a working copy until Uygula writes them back and hands
 * them to studio::AyarlariUygula. Apply does this and leaves the dialog open, OK also saves and
 * closes, and Cancel closes without writing back. FFontSecildi and FParolaDegisti record what the
 * user changed, so an untouched font or password stays as stored. A file-wide pointer to the open
 * dialog lets the free translation function reach it.
 */
#include "TAyarEkran.h"

#include "windowtexts.h"

#include <common/TAyarDurum.h>
#include <common/TAyarStudio.h>
#include <common/TProYardimci_Dil.h>
#include <common/widgethelpers.h>
#include <newsroom/TMosYonetim.h>
#include <newsroom/mossettings.h>
#include <tessaris/shell.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The open dialog, or null. The constructor sets it and the destructor clears it; AyarEkran()
// hands it out.
TAyarEkran *g_ayarEkran = nullptr;

// The Preview tab's sample of the prompter picture: white lines on black, drawn flipped and
// mirrored as the two check boxes say.
class OnizleOrnek : public QWidget
{
public:
    explicit OnizleOrnek(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("OnizleEkran"));
        // A 16:9 picture: 240 / 16 is 15, and 15 * 9 is 135. The text rows in paintEvent are
        // worked out from this height.
        setFixedSize(240, 135);
    }

    // Plain fields: setting them repaints nothing, so OnizleFlipChange calls update() afterwards.
    bool Flip = false;
    bool Mirror = false;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Filled before the transform is set, so the black covers the widget however the picture
        // is turned.
        p.fillRect(rect(), Qt::black);
        // The scale by -1 would draw to the left of or above the widget; the shift made first
        // brings the picture back in. Mirrored at width 240, a point at x = 4 lands at 240 - 4 =
        // 236.
        p.translate(Mirror ? width() : 0, Flip ? height() : 0);
        p.scale(Mirror ? -1 : 1, Flip ? -1 : 1);
        p.setPen(Qt::white);
        QFont f = font();
        f.setPixelSize(16);
        p.setFont(f);
        // A sixth of the height for five rows leaves half a row free above them: 135 / 6 is 22, so
        // the rows start at 11 and the last one ends at 11 + 5 * 22 = 121.
        const int satir = height() / 6;
        // The greeting of the editor's first script, in the loaded language.
        const QString ornek
            = TProYardimci::Dil(QStringLiteral("Studio.Main_EditorHello"), QStringLiteral("Hello"))
            + QStringLiteral(" Quillon");
        for (int n = 0; n < 5; ++n)
            p.drawText(QRect(0, satir / 2 + n * satir, width(), satir), Qt::AlignCenter, ornek);
        // The direction mark: an arrow at the top left.
        p.drawText(QRect(4, 2, 20, 20), Qt::AlignCenter, QStringLiteral("\u25B2"));
    }
};

// The object name is more than a tag: INewsCCGizleChange finds its label again by it, so renaming
// a label here can break a lookup elsewhere. The parent widget owns the label.
QLabel *Etiket(const char *Ad, const QString &Metin, QWidget *Ust)
{
    auto *etiket = new QLabel(Metin, Ust);
    etiket->setObjectName(QLatin1String(Ad));
    return etiket;
}

// Works for widget types that can be built from a parent alone. The parent deletes the control, so
// the dialog's pointers to it need no delete.
template<typename T>
T *Kontrol(const char *Ad, QWidget *Ust)
{
    auto *k = new T(Ust);
    k->setObjectName(QLatin1String(Ad));
    return k;
}

QCheckBox *Kutu(const char *Ad, const QString &Metin, QWidget *Ust)
{
    auto *k = new QCheckBox(Metin, Ust);
    k->setObjectName(QLatin1String(Ad));
    return k;
}

// Ad2 is the name read by screen readers when the caption is only a sign, such as "+" or an arrow;
// without it the caption serves as the name.
QPushButton *Dugme(const char *Ad, const QString &Metin, QWidget *Ust, const QString &Ad2 = {})
{
    auto *k = new QPushButton(Metin, Ust);
    k->setObjectName(QLatin1String(Ad));
    k->setAccessibleName(Ad2.isEmpty() ? Metin : Ad2);
    return k;
}

// The range also binds values set by code: setValue pulls a value outside it to the nearest limit,
// so a stored setting out of range is shown, and later saved, as that limit.
QSpinBox *Sayi(const char *Ad, int EnAz, int EnCok, int Adim, QWidget *Ust)
{
    auto *k = Kontrol<QSpinBox>(Ad, Ust);
    k->setRange(EnAz, EnCok);
    k->setSingleStep(Adim);
    return k;
}

// A combo box's selection by index; -1 leaves nothing selected.
void Sec(QComboBox *Liste, int Sira)
{
    Liste->setCurrentIndex(Sira);
}

// A cell that was never written has no item, as in a row just added by MosListeEkleClick; it reads
// as empty text.
QString HucreMetin(const QTableWidget *Grid, int Satir, int Sutun)
{
    const QTableWidgetItem *oge = Grid->item(Satir, Sutun);
    return oge ? oge->text() : QString();
}

// The table takes ownership of the new item and deletes the one that was in the cell.
void HucreYaz(QTableWidget *Grid, int Satir, int Sutun, const QString &Metin)
{
    Grid->setItem(Satir, Sutun, new QTableWidgetItem(Metin));
}

// Splitting an empty text would give one empty line, so it is turned into no lines at all;
// INewsRundownSilBtnClick relies on this to see an empty list.
QStringList MemoSatirlar(const QPlainTextEdit *Memo)
{
    const QString metin = Memo->toPlainText();
    return metin.isEmpty() ? QStringList() : metin.split(QLatin1Char('\n'));
}

// Setting the text anew puts the cursor back to the start and clears the undo history, so callers
// that care about the cursor must place it again afterwards.
void MemoYaz(QPlainTextEdit *Memo, const QStringList &Satirlar)
{
    Memo->setPlainText(Satirlar.join(QLatin1Char('\n')));
}

} // namespace

// Returned by reference: assigning another function replaces the modal message box for every
// dialog, for instance where nobody is there to close it.
std::function<void(QWidget *, const QString &)> &TAyarEkran::MesajGoster()
{
    static std::function<void(QWidget *, const QString &)> goster =
        [](QWidget *Ust, const QString &Mesaj) { QMessageBox::information(Ust, QString(), Mesaj); };
    return goster;
}

// Holds no function until one is assigned, so INewsRundownEkleBtnClick tests it before the call.
// INewsRundownListeEkle is the method that adds a rundown to the list.
std::function<void(TAyarEkran &)> &TAyarEkran::RundownSecici()
{
    static std::function<void(TAyarEkran &)> secici;
    return secici;
}

// Null while no settings dialog exists.
TAyarEkran *TAyarEkran::AyarEkran()
{
    return g_ayarEkran;
}

// MosYonetim may be null: the MOS buttons are then disabled and the status stays at stopped.
TAyarEkran::TAyarEkran(TAyarStudio &AyarKayit, studio::AyarUygulamaHedef &UygulamaHedef,
                       TMosYonetim *MosYonetim, QWidget *parent)
    : QDialog(parent)
    , Ayar(AyarKayit)
    , Hedef(UygulamaHedef)
    , Mos(MosYonetim)
{
    // Set before the controls are built, so AyarEkran() already finds the dialog while FormCreate
    // runs.
    g_ayarEkran = this;
    setObjectName(QStringLiteral("AyarEkran"));
    setWindowTitle(QStringLiteral("Settings"));
    // With CustomizeWindowHint only the listed title bar parts appear: title, system menu and
    // close button, but no minimize, maximize or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormCreate();
}

TAyarEkran::~TAyarEkran()
{
    // Another dialog may have taken over the pointer since; only the one it still names may clear
    // it.
    if (g_ayarEkran == this)
        g_ayarEkran = nullptr;
}

// The order matters: the tabs create the controls that the naming of fields, the alignment buttons
// and LoadSettingsToControls then use, so loading comes after all of them.
void TAyarEkran::FormCreate()
{
    auto *yerlesim = new QVBoxLayout(this);
    Sayfalar = Kontrol<QTabWidget>("Sayfalar", this);
    yerlesim->addWidget(Sayfalar);
    SayfaGenelKur();
    SayfaEditorKur();
    SayfaOnizleKur();
    SayfaEngineKur();
    SayfaMosKur();
    SayfaINewsKur();
    SayfaKisayolKur();
    // A field of a form row is named by the row's label, as screen readers read it.
    NameFieldsByLabels(this);

    auto *dugmeler = new QHBoxLayout;
    KomutTamam = Dugme("KomutTamam", QStringLiteral("OK"), this);
    // Enter presses OK when no other button has the focus.
    KomutTamam->setDefault(true);
    KomutVazgec = Dugme("KomutVazgec", QStringLiteral("Cancel"), this);
    KomutUygula = Dugme("KomutUygula", QStringLiteral("Apply"), this);
    dugmeler->addWidget(KomutTamam);
    dugmeler->addWidget(KomutVazgec);
    dugmeler->addStretch();
    dugmeler->addWidget(KomutUygula);
    yerlesim->addLayout(dugmeler);
    connect(KomutTamam, &QPushButton::clicked, this, &TAyarEkran::KomutTamamClick);
    connect(KomutVazgec, &QPushButton::clicked, this, &TAyarEkran::KomutVazgecClick);
    connect(KomutUygula, &QPushButton::clicked, this, &TAyarEkran::KomutUygulaClick);
    resize(660, 575);

    // -1 stands for no click: only the pressed button is brought in line with the tooltip that
    // holds the alignment.
    MenuHizalaSolClick(-1);
    // The server's state is polled twice a second. Start and Stop do not touch the label
    // themselves; the next tick shows the result. The timer is a child of the dialog and ends with
    // it.
    MosDurumSaat = new QTimer(this);
    MosDurumSaat->setInterval(500);
    connect(MosDurumSaat, &QTimer::timeout, this, &TAyarEkran::MosDurumSaatTimer);
    MosDurumSaat->start();
    // Only hidden: the NCS list is still filled by LoadSettingsToControls and written back by
    // SaveControlsToSettings, so its entries survive a pass through the dialog.
    MosNcsPanel->hide();
    LoadSettingsToControls();
    // LoadSettingsToControls leaves the language box alone; it is filled and selected here.
    DilListeDoldur();
}

// The two folder buttons act at once, whether the dialog is later accepted or cancelled.
void TAyarEkran::SayfaGenelKur()
{
    Sayfa_Genel = Kontrol<QWidget>("Sayfa_Genel", Sayfalar);
    Sayfalar->addTab(Sayfa_Genel, QStringLiteral("General"));
    auto *form = new QFormLayout(Sayfa_Genel);
    GenelDil = Kontrol<QComboBox>("GenelDil", Sayfa_Genel);
    GenelDil->setMaxVisibleItems(20);
    GenelDil->setAccessibleName(QStringLiteral("Language"));
    form->addRow(Etiket("GenelDilBaslik", QStringLiteral("Language"), Sayfa_Genel), GenelDil);
    GenelLog = Kutu("GenelLog", QString(), Sayfa_Genel);
    GenelLog->setAccessibleName(QStringLiteral("Logging"));
    form->addRow(Etiket("GenelLogBaslik", QStringLiteral("Logging"), Sayfa_Genel), GenelLog);
    GenelDizinGosterAyar
        = Dugme("GenelDizinGosterAyar", QStringLiteral("Show settings folder"), Sayfa_Genel);
    GenelDizinGosterLog
        = Dugme("GenelDizinGosterLog", QStringLiteral("Show log folder"), Sayfa_Genel);
    // Real buttons made to look like links, so they keep the keyboard handling of a button.
    for (QPushButton *bag : {GenelDizinGosterAyar, GenelDizinGosterLog}) {
        bag->setFlat(true);
        bag->setCursor(Qt::PointingHandCursor);
        bag->setStyleSheet(QStringLiteral("QPushButton { text-align: left; color: #1E5A9E; "
                                          "text-decoration: underline; border: none; }"));
    }
    form->addRow(GenelDizinGosterAyar);
    form->addRow(GenelDizinGosterLog);
    connect(GenelDizinGosterAyar, &QPushButton::clicked, this,
            &TAyarEkran::GenelDizinGosterAyarClick);
    connect(GenelDizinGosterLog, &QPushButton::clicked, this,
            &TAyarEkran::GenelDizinGosterLogClick);
}

void TAyarEkran::SayfaEditorKur()
{
    Sayfa_Editor = Kontrol<QWidget>("Sayfa_Editor", Sayfalar);
    Sayfalar->addTab(Sayfa_Editor, QStringLiteral("Editor"));
    auto *form = new QFormLayout(Sayfa_Editor);
    EditorDefaultFont = Kontrol<QFontComboBox>("EditorDefaultFont", Sayfa_Editor);
    EditorDefaultFont->setMaxVisibleItems(15);
    // The drop-down list: 200 pixels wide and at most 300 high.
    EditorDefaultFont->view()->setMinimumWidth(200);
    EditorDefaultFont->view()->setMaximumHeight(300);
    EditorDefaultFont->setAccessibleName(QStringLiteral("Default Font Name"));
    // eventFilter takes the arrow, page, Home and End keys of this box and steps through the fonts
    // itself.
    EditorDefaultFont->installEventFilter(this);
    // The signal comes for changes made by code as well as by the user, so LoadSettingsToControls
    // clears the flag after it has set the font.
    connect(EditorDefaultFont, &QFontComboBox::currentFontChanged, this,
            [this] { FFontSecildi = true; });
    form->addRow(
        Etiket("EditorDefaultFontBaslik", QStringLiteral("Default Font Name"), Sayfa_Editor),
        EditorDefaultFont);
    // A stored size outside 10 to 250 is shown as the nearest limit: 300 appears as 250 and is
    // saved as 250.
    EditorDefaultFontSize = Sayi("EditorDefaultFontSize", 10, 250, 5, Sayfa_Editor);
    EditorDefaultFontSize->setAccessibleName(QStringLiteral("Default Font Size"));
    form->addRow(
        Etiket("EditorDefaultFontSizeBaslik", QStringLiteral("Default Font Size"), Sayfa_Editor),
        EditorDefaultFontSize);
    EditorDefaultMarjin = Sayi("EditorDefaultMarjin", 10, 250, 5, Sayfa_Editor);
    EditorDefaultMarjin->setAccessibleName(QStringLiteral("Default Margin"));
    form->addRow(
        Etiket("EditorDefaultMarjinBaslik", QStringLiteral("Default Margin"), Sayfa_Editor),
        EditorDefaultMarjin);

    // This widget's tooltip is where the chosen alignment is kept: LoadSettingsToControls puts the
    // stored value in, a click replaces it and SaveControlsToSettings reads it back. Changing the
    // tooltip for any other purpose would change the setting.
    EditorDefaultHizala = Kontrol<QWidget>("EditorDefaultHizala", Sayfa_Editor);
    auto *hizala = new QHBoxLayout(EditorDefaultHizala);
    hizala->setContentsMargins(0, 0, 0, 0);
    MenuHizala = new QButtonGroup(this);
    MenuHizala->setExclusive(true);
    // Names, signs and studio::HizalaIpuclari() go together by position, so a reordering has to be
    // made in all three.
    const char *adlar[] = {"MenuHizalaSol", "MenuHizalaOrta", "MenuHizalaSag", "MenuHizalaGenis"};
    const char *isaretler[] = {"\u21e4", "\u2261", "\u21e5", "\u2630"};
    for (int n = 0; n < 4; ++n) {
        auto *dugme = Kontrol<QToolButton>(adlar[n], EditorDefaultHizala);
        const QString ipucu = studio::HizalaIpuclari().at(n);
        // The escapes in the plain char strings are read as UTF-8, so the file has to be compiled
        // with UTF-8 as its execution character set.
        dugme->setText(QString::fromUtf8(isaretler[n]));
        dugme->setToolTip(ipucu);
        dugme->setAccessibleName(ipucu);
        dugme->setCheckable(true);
        dugme->setMinimumWidth(32);
        // The id is the index into HizalaIpuclari(); MenuHizalaSolClick receives it on a click.
        MenuHizala->addButton(dugme, n);
        hizala->addWidget(dugme);
    }
    hizala->addStretch();
    // One slot serves all four buttons. idClicked comes only from clicks, so the slot can call
    // setChecked without being called again.
    connect(MenuHizala, &QButtonGroup::idClicked, this, &TAyarEkran::MenuHizalaSolClick);
    form->addRow(
        Etiket("EditorDefaultHizalaBaslik", QStringLiteral("Default Alignment"), Sayfa_Editor),
        EditorDefaultHizala);

    EditorBaslikOran = Kontrol<QComboBox>("EditorBaslikOran", Sayfa_Editor);
    // Loaded and saved by position: BaslikOranSecimi and BaslikOranDeger have to follow the order
    // of this list.
    EditorBaslikOran->addItems(studio::BaslikOranListe());
    EditorBaslikOran->setAccessibleName(QStringLiteral("Header Scale"));
    form->addRow(Etiket("EditorBaslikOranBaslik", QStringLiteral("Header Scale"), Sayfa_Editor),
                 EditorBaslikOran);
    EditorRtlOpsiyon = Kutu("EditorRtlOpsiyon", QString(), Sayfa_Editor);
    EditorRtlOpsiyon->setAccessibleName(QStringLiteral("Right-to-Left Option"));
    form->addRow(
        Etiket("EditorRtlOpsiyonBaslik", QStringLiteral("Right-to-Left Option"), Sayfa_Editor),
        EditorRtlOpsiyon);
    auto *kelime = new QHBoxLayout;
    EditorKelimeBol = Kutu("EditorKelimeBol", QString(), Sayfa_Editor);
    EditorKelimeBol->setAccessibleName(QStringLiteral("Word Break"));
    EditorKelimeBolBilgi = Etiket("EditorKelimeBolBilgi", QStringLiteral("(?)"), Sayfa_Editor);
    EditorKelimeBolBilgi->setToolTip(
        QStringLiteral("Uncheck this option when using scripts like Arabic and Hindi!"));
    kelime->addWidget(EditorKelimeBol);
    kelime->addWidget(EditorKelimeBolBilgi);
    kelime->addStretch();
    form->addRow(Etiket("EditorKelimeBolBaslik", QStringLiteral("Word Break"), Sayfa_Editor),
                 kelime);
    EditorSonBelgeYukle = Kutu("EditorSonBelgeYukle", QString(), Sayfa_Editor);
    EditorSonBelgeYukle->setAccessibleName(QStringLiteral("Auto Load Last Script"));
    form->addRow(
        Etiket("EditorSonBelgeYukleBaslik", QStringLiteral("Auto Load Last Script"), Sayfa_Editor),
        EditorSonBelgeYukle);
}

void TAyarEkran::SayfaOnizleKur()
{
    Sayfa_Onizle = Kontrol<QWidget>("Sayfa_Onizle", Sayfalar);
    Sayfalar->addTab(Sayfa_Onizle, QStringLiteral("Preview"));
    auto *ana = new QHBoxLayout(Sayfa_Onizle);
    auto *form = new QFormLayout;
    OnizleFps = Kontrol<QComboBox>("OnizleFps", Sayfa_Onizle);
    // Saved by the selected text rather than by position, so OnizleFpsDeger must understand every
    // entry of this list.
    OnizleFps->addItems(studio::OnizleFpsListe());
    OnizleFps->setAccessibleName(QStringLiteral("FPS"));
    form->addRow(Etiket("OnizleFpsBaslik", QStringLiteral("FPS"), Sayfa_Onizle), OnizleFps);
    OnizleKalite = Kutu("OnizleKalite", QString(), Sayfa_Onizle);
    OnizleKalite->setAccessibleName(QStringLiteral("High Quality"));
    form->addRow(Etiket("OnizleKaliteBaslik", QStringLiteral("High Quality"), Sayfa_Onizle),
                 OnizleKalite);
    OnizleFlip = Kutu("OnizleFlip", QStringLiteral("Flip (Vertical)"), Sayfa_Onizle);
    OnizleMirror = Kutu("OnizleMirror", QStringLiteral("Mirror (Horizontal)"), Sayfa_Onizle);
    form->addRow(OnizleFlip);
    form->addRow(OnizleMirror);
    ana->addLayout(form);
    // OnizleFlipChange casts OnizleEkran back to OnizleOrnek without a check, so no other widget
    // type may be put here.
    OnizleEkran = new OnizleOrnek(Sayfa_Onizle);
    ana->addWidget(OnizleEkran, 0, Qt::AlignTop);
    // Both boxes share one slot, which reads the two states afresh; it doesn't matter which one
    // changed.
    connect(OnizleFlip, &QCheckBox::toggled, this, &TAyarEkran::OnizleFlipChange);
    connect(OnizleMirror, &QCheckBox::toggled, this, &TAyarEkran::OnizleFlipChange);
}

void TAyarEkran::SayfaEngineKur()
{
    Sayfa_Engine = Kontrol<QWidget>("Sayfa_Engine", Sayfalar);
    Sayfalar->addTab(Sayfa_Engine, QStringLiteral("Engine"));
    auto *ana = new QVBoxLayout(Sayfa_Engine);
    auto *form = new QFormLayout;
    // The spin box keeps the port inside the limits, so SaveControlsToSettings can take its value
    // as it is.
    EnginePort = Sayi("EnginePort", studio::kPortEnAz, studio::kPortEnCok, 1, Sayfa_Engine);
    EnginePort->setToolTip(QStringLiteral("Default is 6710"));
    EnginePort->setAccessibleName(QStringLiteral("Local Engine Port"));
    form->addRow(Etiket("EnginePortBaslik", QStringLiteral("Local Engine Port"), Sayfa_Engine),
                 EnginePort);
    ana->addLayout(form);
    ana->addWidget(Etiket("EngineListeBaslik", QStringLiteral("Remote Addresses:"), Sayfa_Engine));
    EngineListe = Kontrol<QTableWidget>("EngineListe", Sayfa_Engine);
    EngineListe->setColumnCount(3);
    EngineListe->setTabKeyNavigation(false); // Tab leaves the grid; arrows move between cells
    EngineListe->setHorizontalHeaderLabels(
        {QStringLiteral("Title"), QStringLiteral("IP Address"), QStringLiteral("Port")});
    EngineListe->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    EngineListe->setAccessibleName(QStringLiteral("Remote Addresses"));
    ana->addWidget(EngineListe);
    auto *dugmeler = new QHBoxLayout;
    // The visible captions are only signs, so the spoken names are given apart.
    EnListeEkle = Dugme("EnListeEkle", QStringLiteral("+"), Sayfa_Engine, QStringLiteral("Add"));
    EnListeSil = Dugme("EnListeSil", QStringLiteral("-"), Sayfa_Engine, QStringLiteral("Remove"));
    dugmeler->addWidget(EnListeEkle);
    dugmeler->addWidget(EnListeSil);
    dugmeler->addStretch();
    ana->addLayout(dugmeler);
    connect(EnListeEkle, &QPushButton::clicked, this, &TAyarEkran::EnListeEkleClick);
    connect(EnListeSil, &QPushButton::clicked, this, &TAyarEkran::EnListeSilClick);
}

void TAyarEkran::SayfaMosKur()
{
    Sayfa_Mos = Kontrol<QWidget>("Sayfa_Mos", Sayfalar);
    Sayfalar->addTab(Sayfa_Mos, QStringLiteral("MOS"));
    auto *ana = new QVBoxLayout(Sayfa_Mos);
    auto *form = new QFormLayout;
    MosMosID = Kontrol<QLineEdit>("MosMosID", Sayfa_Mos);
    MosMosID->setToolTip(QStringLiteral("Alias of this machine."));
    MosMosID->setAccessibleName(QStringLiteral("Prompter MOS ID"));
    form->addRow(Etiket("MosMosIDBaslik", QStringLiteral("Prompter MOS ID"), Sayfa_Mos), MosMosID);
    auto *portlar = new QHBoxLayout;
    // The MOS ports have their own lower limit of 32 in the boxes; MosBaslatClick passes the
    // values through PortSinirla as well before the server gets them.
    MosPortL = Sayi("MosPortL", 32, studio::kPortEnCok, 1, Sayfa_Mos);
    MosPortU = Sayi("MosPortU", 32, studio::kPortEnCok, 1, Sayfa_Mos);
    MosPortL->setToolTip(QStringLiteral("Default is 10540"));
    MosPortU->setToolTip(QStringLiteral("Default is 10541"));
    MosPortL->setAccessibleName(QStringLiteral("Lower port"));
    MosPortU->setAccessibleName(QStringLiteral("Upper port"));
    portlar->addWidget(MosPortL);
    portlar->addWidget(MosPortU);
    portlar->addStretch();
    form->addRow(Etiket("MosPortBaslik", QStringLiteral("Ports (Lower/Upper)"), Sayfa_Mos),
                 portlar);
    ana->addLayout(form);
    MosAkislariTut = Kutu("MosAkislariTut", QStringLiteral("Keep rundowns"), Sayfa_Mos);
    ana->addWidget(MosAkislariTut);
    auto *gizle = new QHBoxLayout;
    MosParGizle = Kutu("MosParGizle", QStringLiteral("Characters that hide paragraph"), Sayfa_Mos);
    MosParGizleMetin = Kontrol<QLineEdit>("MosParGizleMetin", Sayfa_Mos);
    MosParGizleMetin2 = Kontrol<QLineEdit>("MosParGizleMetin2", Sayfa_Mos);
    // Both markers are limited to 10 characters. The closing one may stay empty, while an empty
    // opening one turns the hiding off when the settings are saved.
    for (QLineEdit *k : {MosParGizleMetin, MosParGizleMetin2}) {
        k->setMaxLength(10);
        k->setFixedWidth(60);
    }
    MosParGizleMetin->setAccessibleName(QStringLiteral("Opening marker"));
    MosParGizleMetin2->setAccessibleName(QStringLiteral("Closing marker"));
    MosParGizleMetin2->setAlignment(Qt::AlignRight);
    gizle->addWidget(MosParGizle);
    gizle->addWidget(MosParGizleMetin);
    gizle->addWidget(MosParGizleMetin2);
    gizle->addStretch();
    ana->addLayout(gizle);
    MosBasliktaSayfaGoster
        = Kutu("MosBasliktaSayfaGoster", QStringLiteral("Show page number in header"), Sayfa_Mos);
    MosEkMetinler = Kutu("MosEkMetinler", QStringLiteral("Show additional texts"), Sayfa_Mos);
    MosOtoGuncelOtoSec
        = Kutu("MosOtoGuncelOtoSec", QStringLiteral("Auto select Auto-Update when rundown load"),
               Sayfa_Mos);
    MosLog = Kutu("MosLog", QStringLiteral("Logging"), Sayfa_Mos);
    for (QWidget *k :
         {static_cast<QWidget *>(MosBasliktaSayfaGoster), static_cast<QWidget *>(MosEkMetinler),
          static_cast<QWidget *>(MosOtoGuncelOtoSec), static_cast<QWidget *>(MosLog)})
        ana->addWidget(k);

    // The NCS list and its buttons sit in one panel so that FormCreate can hide them with a single
    // call.
    MosNcsPanel = Kontrol<QWidget>("MosNcsPanel", Sayfa_Mos);
    auto *ncs = new QVBoxLayout(MosNcsPanel);
    ncs->addWidget(Etiket("MosListeBaslik", QStringLiteral("NCS List:"), MosNcsPanel));
    MosListe = Kontrol<QTableWidget>("MosListe", MosNcsPanel);
    MosListe->setColumnCount(2);
    MosListe->setTabKeyNavigation(false);
    MosListe->setHorizontalHeaderLabels({QStringLiteral("NCS ID"), QStringLiteral("IP Address")});
    ncs->addWidget(MosListe);
    auto *ncsDugme = new QHBoxLayout;
    auto *ekle = Dugme("MosListeEkle", QStringLiteral("+"), MosNcsPanel, QStringLiteral("Add"));
    auto *sil = Dugme("MosListeSil", QStringLiteral("-"), MosNcsPanel, QStringLiteral("Remove"));
    ncsDugme->addWidget(ekle);
    ncsDugme->addWidget(sil);
    ncs->addLayout(ncsDugme);
    connect(ekle, &QPushButton::clicked, this, &TAyarEkran::MosListeEkleClick);
    connect(sil, &QPushButton::clicked, this, &TAyarEkran::MosListeSilClick);
    ana->addWidget(MosNcsPanel);

    ana->addStretch();
    auto *sunucu = new QHBoxLayout;
    MosBaslat = Dugme("MosBaslat", QStringLiteral("Start MOS"), Sayfa_Mos);
    MosDurdur = Dugme("MosDurdur", QStringLiteral("Stop MOS"), Sayfa_Mos);
    // This text and color are shown until the first tick of the status timer, half a second after
    // the dialog is built.
    MosDurumEtiket = Etiket("MosDurumEtiket", QStringLiteral("MOS Stopped"), Sayfa_Mos);
    MosDurumEtiket->setStyleSheet(QStringLiteral("color: #FF6347;"));
    sunucu->addWidget(MosBaslat);
    sunucu->addWidget(MosDurdur);
    sunucu->addWidget(MosDurumEtiket);
    sunucu->addStretch();
    ana->addLayout(sunucu);
    // Without a MOS manager there is nothing to start or stop; the two slots test the pointer too.
    MosBaslat->setEnabled(Mos != nullptr);
    MosDurdur->setEnabled(Mos != nullptr);
    connect(MosBaslat, &QPushButton::clicked, this, &TAyarEkran::MosBaslatClick);
    connect(MosDurdur, &QPushButton::clicked, this, &TAyarEkran::MosDurdurClick);
}

void TAyarEkran::SayfaINewsKur()
{
    Sayfa_INews = Kontrol<QWidget>("Sayfa_INews", Sayfalar);
    Sayfalar->addTab(Sayfa_INews, QStringLiteral("FTP"));
    auto *ana = new QHBoxLayout(Sayfa_INews);
    auto *sol = new QFormLayout;
    INewsAdres = Kontrol<QLineEdit>("INewsAdres", Sayfa_INews);
    INewsAdres->setMaxLength(100);
    INewsAdres->setAccessibleName(QStringLiteral("Address"));
    sol->addRow(Etiket("INewsAdresBaslik", QStringLiteral("Address"), Sayfa_INews), INewsAdres);
    INewsPort = Sayi("INewsPort", studio::kPortEnAz, studio::kPortEnCok, 1, Sayfa_INews);
    INewsPort->setAccessibleName(QStringLiteral("Port"));
    sol->addRow(Etiket("INewsPortBaslik", QStringLiteral("Port"), Sayfa_INews), INewsPort);
    INewsKullanici = Kontrol<QLineEdit>("INewsKullanici", Sayfa_INews);
    INewsKullanici->setMaxLength(100);
    INewsKullanici->setAccessibleName(QStringLiteral("Username"));
    sol->addRow(Etiket("INewsKullaniciBaslik", QStringLiteral("Username"), Sayfa_INews),
                INewsKullanici);
    INewsParola = Kontrol<QLineEdit>("INewsParola", Sayfa_INews);
    INewsParola->setMaxLength(100);
    INewsParola->setEchoMode(QLineEdit::Password);
    INewsParola->setAccessibleName(QStringLiteral("Password"));
    // textEdited comes only from the user's typing, not from setText, so filling in the stored
    // password does not count as a change.
    connect(INewsParola, &QLineEdit::textEdited, this, [this] { FParolaDegisti = true; });
    sol->addRow(Etiket("INewsParolaBaslik", QStringLiteral("Password"), Sayfa_INews), INewsParola);
    // Filled from ParolaUyari by LoadSettingsToControls, and hidden when there is no warning.
    INewsParolaUyari = Etiket("INewsParolaUyari", QString(), Sayfa_INews);
    INewsParolaUyari->setWordWrap(true);
    INewsParolaUyari->setStyleSheet(QStringLiteral("color: #FF6347;"));
    sol->addRow(INewsParolaUyari);
    INewsDizin = Kontrol<QLineEdit>("INewsDizin", Sayfa_INews);
    INewsDizin->setMaxLength(100);
    INewsDizin->setAccessibleName(QStringLiteral("Initial Dir"));
    sol->addRow(Etiket("INewsDizinBaslik", QStringLiteral("Initial Dir"), Sayfa_INews), INewsDizin);
    INewsEnabled = Kutu("INewsEnabled", QStringLiteral("Enabled"), Sayfa_INews);
    INewsLogging = Kutu("INewsLogging", QStringLiteral("Logging"), Sayfa_INews);
    INewsFtpSecure = Kutu("INewsFtpSecure", QStringLiteral("Secure"), Sayfa_INews);
    INewsFtpPassive = Kutu("INewsFtpPassive", QStringLiteral("Passive"), Sayfa_INews);
    INewsFtpBinary = Kutu("INewsFtpBinary", QStringLiteral("Binary"), Sayfa_INews);
    auto *kutular = new QGridLayout;
    kutular->addWidget(INewsEnabled, 0, 0);
    kutular->addWidget(INewsLogging, 0, 1);
    kutular->addWidget(INewsFtpSecure, 1, 0);
    kutular->addWidget(INewsFtpPassive, 1, 1);
    kutular->addWidget(INewsFtpBinary, 2, 0);
    sol->addRow(kutular);
    INewsCCGizle = Kutu("INewsCCGizle", QString(), Sayfa_INews);
    INewsCCGizle->setAccessibleName(QStringLiteral("CC Hide"));
    sol->addRow(Etiket("INewsCCGizleBaslik", QStringLiteral("CC Hide"), Sayfa_INews), INewsCCGizle);
    INewsCCRenkli = Kutu("INewsCCRenkli", QString(), Sayfa_INews);
    INewsCCRenkli->setAccessibleName(QStringLiteral("CC Alternate Color"));
    sol->addRow(Etiket("INewsCCRenkliBaslik", QStringLiteral("CC Alternate Color"), Sayfa_INews),
                INewsCCRenkli);
    // Hiding CC rules out coloring it, so the slot clears and disables the color box.
    connect(INewsCCGizle, &QCheckBox::toggled, this, &TAyarEkran::INewsCCGizleChange);
    ana->addLayout(sol, 3);

    auto *sag = new QVBoxLayout;
    sag->addWidget(Etiket("INewsRundownListeBaslik", QStringLiteral("Rundown List:"), Sayfa_INews));
    // One rundown per line, open to free typing. Nothing is checked while typing;
    // SaveControlsToSettings cleans the lines. Without wrapping, each line on screen is one
    // rundown.
    INewsRundownListe = Kontrol<QPlainTextEdit>("INewsRundownListe", Sayfa_INews);
    INewsRundownListe->setLineWrapMode(QPlainTextEdit::NoWrap);
    INewsRundownListe->setAccessibleName(QStringLiteral("Rundown List"));
    sag->addWidget(INewsRundownListe);
    auto *dugmeler = new QHBoxLayout;
    auto *ekle
        = Dugme("INewsRundownEkleBtn", QStringLiteral("+"), Sayfa_INews, QStringLiteral("Add"));
    auto *sil
        = Dugme("INewsRundownSilBtn", QStringLiteral("-"), Sayfa_INews, QStringLiteral("Remove"));
    auto *yukari = Dugme("INewsSiralaYukari", QStringLiteral("\u2191"), Sayfa_INews,
                         QStringLiteral("Move Up"));
    auto *asagi = Dugme("INewsSiralaAsagi", QStringLiteral("\u2193"), Sayfa_INews,
                        QStringLiteral("Move Down"));
    for (QPushButton *d : {ekle, sil, yukari, asagi}) {
        d->setFixedWidth(36);
        dugmeler->addWidget(d);
    }
    dugmeler->addStretch();
    sag->addLayout(dugmeler);
    connect(ekle, &QPushButton::clicked, this, &TAyarEkran::INewsRundownEkleBtnClick);
    connect(sil, &QPushButton::clicked, this, &TAyarEkran::INewsRundownSilBtnClick);
    connect(yukari, &QPushButton::clicked, this, &TAyarEkran::INewsSiralaYukariClick);
    connect(asagi, &QPushButton::clicked, this, &TAyarEkran::INewsSiralaAsagiClick);
    ana->addLayout(sag, 2);
}

void TAyarEkran::SayfaKisayolKur()
{
    Sayfa_Kisayol = Kontrol<QWidget>("Sayfa_Kisayol", Sayfalar);
    Sayfalar->addTab(Sayfa_Kisayol, QStringLiteral("Hotkeys"));
    auto *ana = new QVBoxLayout(Sayfa_Kisayol);
    KisayolGrup = new QGroupBox(QStringLiteral("Global Hotkeys"), Sayfa_Kisayol);
    KisayolGrup->setObjectName(QStringLiteral("KisayolGrup"));
    auto *grup = new QVBoxLayout(KisayolGrup);
    KisayolAktif = Kutu("KisayolAktif", QStringLiteral("Enable Global Hotkeys"), KisayolGrup);
    grup->addWidget(KisayolAktif);
    KisayolTusGrup = Kontrol<QWidget>("KisayolTusGrup", KisayolGrup);
    auto *tuslar = new QGridLayout(KisayolTusGrup);
    // Liste points to the dialog's own member pointer, so that the loop can store the new box in
    // the member and not just in a local copy.
    struct Tus
    {
        QComboBox **Liste;
        const char *Ad;
        const char *Baslik;
        const char *Metin;
    };
    // The same five actions are written out again in LoadSettingsToControls,
    // SaveControlsToSettings and KisayolSifirlaClick, so a new hotkey needs an entry in each of
    // them.
    const Tus liste[] = {
        {&Kisayol_BaslatDurdur, "Kisayol_BaslatDurdur", "Kisayol_BaslatDurdurBaslik", "Play/Stop"},
        {&Kisayol_HizYukari, "Kisayol_HizYukari", "Kisayol_HizYukariBaslik", "Speed Up"},
        {&Kisayol_HizAsagi, "Kisayol_HizAsagi", "Kisayol_HizAsagiBaslik", "Speed Down"},
        {&Kisayol_BosEkran, "Kisayol_BosEkran", "Kisayol_BosEkranBaslik", "Blank Screen"},
        {&Kisayol_FtpGuncelle, "Kisayol_FtpGuncelle", "Kisayol_FtpGuncelleBaslik", "FTP Update"},
    };
    int satir = 0;
    for (const Tus &t : liste) {
        *t.Liste = Kontrol<QComboBox>(t.Ad, KisayolTusGrup);
        (*t.Liste)->addItems(studio::KisayolListe());
        (*t.Liste)->setAccessibleName(QString::fromLatin1(t.Metin));
        tuslar->addWidget(Etiket(t.Baslik, QString::fromLatin1(t.Metin), KisayolTusGrup), satir, 0);
        // The modifiers are fixed text: the user chooses only the last key.
        tuslar->addWidget(new QLabel(QStringLiteral("Ctrl+Alt+"), KisayolTusGrup), satir, 1);
        tuslar->addWidget(*t.Liste, satir, 2);
        ++satir;
    }
    // The empty fourth column takes the spare width, which keeps the label, prefix and box close
    // together.
    tuslar->setColumnStretch(3, 1);
    grup->addWidget(KisayolTusGrup);
    KisayolSifirla = Dugme("KisayolSifirla", QStringLiteral("Reset to default"), KisayolGrup);
    grup->addWidget(KisayolSifirla, 0, Qt::AlignLeft);
    ana->addWidget(KisayolGrup);
    ana->addStretch();
    connect(KisayolAktif, &QCheckBox::toggled, this, &TAyarEkran::KisayolAktifChange);
    connect(KisayolSifirla, &QPushButton::clicked, this, &TAyarEkran::KisayolSifirlaClick);
}

// Diller and GenelDil are filled in step: entry n of one is the code of entry n of the other.
// Uygula turns the selected position into a code on that basis, so neither may be sorted or
// changed alone.
void TAyarEkran::DilListeDoldur()
{
    Diller.clear();
    GenelDil->clear();
    const QDir klasor(Ayar.DizinProgram + QStringLiteral("Lang"));
    const QFileInfoList dosyalar
        = klasor.entryInfoList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name);
    // English is always offered: built in, first, unless a file of its code is installed.
    const QString ingilizce = QLatin1String(TProYardimci::kIngilizce);
    const bool ingilizceDosya
        = std::any_of(dosyalar.begin(), dosyalar.end(), [&](const QFileInfo &d) {
              // Cuts off the five characters of ".lang": "de.lang" gives "de". The comparison
              // ignores case, so an English file in capitals also replaces the built-in entry.
              return d.fileName().chopped(5).compare(ingilizce, Qt::CaseInsensitive) == 0;
          });
    if (!ingilizceDosya) {
        Diller << ingilizce;
        GenelDil->addItem(QStringLiteral("English"));
    }
    for (const QFileInfo &dosya : dosyalar) {
        const QString kod = dosya.fileName().chopped(5);
        // The code stands in as the name when the file can't be opened or its table has no
        // Language_Name, so each installed file still gets an entry.
        QString ad = kod;
        QFile f(dosya.filePath());
        if (f.open(QIODevice::ReadOnly)) {
            const auto tablo = TProYardimci::DilTablosu(f.readAll(), TAyar::TProgram::Studio);
            ad = tablo.value(QStringLiteral("Language_Name"), kod);
        }
        Diller << kod;
        GenelDil->addItem(ad);
    }
    // A studio without a chosen language shows the built-in English.
    const QString secili = Ayar.AktifDil.isEmpty() && !ingilizceDosya ? ingilizce : Ayar.AktifDil;
    // indexOf gives -1 for a code without an entry, which leaves the box empty; Uygula then passes
    // on an empty language.
    GenelDil->setCurrentIndex(Diller.indexOf(secili));
}

// Overwrites whatever was typed in the controls. The font and password flags are cleared after
// their controls are filled, so that only later changes by the user count.
void TAyarEkran::LoadSettingsToControls()
{
    GenelLog->setChecked(Ayar.LogAktif);

    // No stored font (the style sheet's own family) shows an empty box.
    if (Ayar.Editor_DefaultFont.isEmpty())
        EditorDefaultFont->setCurrentIndex(-1);
    else
        EditorDefaultFont->setCurrentFont(QFont(Ayar.Editor_DefaultFont));
    // Setting the font above may have raised the flag, so clearing it earlier would save a font
    // the user never picked.
    FFontSecildi = false;
    EditorDefaultFontSize->setValue(Ayar.Editor_DefaultFontSize);
    EditorDefaultMarjin->setValue(Ayar.Editor_DefaultMarjin);
    // The tooltip comes first, because the call after it presses the button that matches the
    // tooltip.
    EditorDefaultHizala->setToolTip(Ayar.Editor_DefaultFontAlign);
    MenuHizalaSolClick(-1);
    Sec(EditorBaslikOran, studio::BaslikOranSecimi(Ayar.Editor_BaslikOran));
    EditorRtlOpsiyon->setChecked(Ayar.Editor_RtlOpsiyon);
    EditorKelimeBol->setChecked(Ayar.Editor_KelimeBol);
    EditorSonBelgeYukle->setChecked(Ayar.SonBelgeKaydet);

    Sec(OnizleFps, studio::OnizleFpsSecimi(Ayar.Preview_Fps));
    OnizleKalite->setChecked(Ayar.Preview_HighQuality);
    OnizleFlip->setChecked(Ayar.Preview_Flip);
    OnizleMirror->setChecked(Ayar.Preview_Mirror);
    // Called outright, since toggled is not sent when a box already has the state it is given; the
    // sample would then keep its old look.
    OnizleFlipChange();

    // PortSinirla brings the stored port into the permitted range before it is shown.
    EnginePort->setValue(studio::PortSinirla(Ayar.Engine_LocalPort));
    // The old rows are dropped first; otherwise a second load would list each engine twice.
    EngineListe->setRowCount(0);
    for (const auto &e : Ayar.Engine_Liste) {
        const int satir = EngineListe->rowCount();
        EngineListe->insertRow(satir);
        HucreYaz(EngineListe, satir, 0, e.Baslik);
        HucreYaz(EngineListe, satir, 1, e.Adres);
        // The port is kept as text in the cell and goes back through EnginePortDeger when it is
        // saved, as the user can type anything there.
        HucreYaz(EngineListe, satir, 2, QString::number(e.Port));
    }

    MosMosID->setText(Ayar.Mos_MosID);
    MosPortL->setValue(Ayar.Mos_PortLower);
    MosPortU->setValue(Ayar.Mos_PortUpper);
    MosAkislariTut->setChecked(Ayar.Mos_AkislariTut);
    MosParGizle->setChecked(Ayar.Mos_ParGizle);
    MosParGizleMetin->setText(Ayar.Mos_ParGizleMetin);
    MosParGizleMetin2->setText(Ayar.Mos_ParGizleMetin2);
    MosBasliktaSayfaGoster->setChecked(Ayar.Mos_BasliktaSayfaGoster);
    MosEkMetinler->setChecked(Ayar.Mos_EkMetinler);
    MosOtoGuncelOtoSec->setChecked(Ayar.Mos_OtoGuncelOtoSec);
    MosLog->setChecked(Ayar.Mos_Logging);
    MosListe->setRowCount(0);
    for (const auto &m : Ayar.Mos_Liste) {
        const int satir = MosListe->rowCount();
        MosListe->insertRow(satir);
        HucreYaz(MosListe, satir, 0, m.NCS);
        HucreYaz(MosListe, satir, 1, m.Adres);
    }

    INewsAdres->setText(Ayar.INews.Adres);
    INewsPort->setValue(studio::PortSinirla(Ayar.INews.Port));
    INewsKullanici->setText(Ayar.INews.Kullanici);
    INewsParola->setText(Ayar.INews.Parola);
    // From here on only typing in the box marks the password as changed.
    FParolaDegisti = false;
    INewsParolaUyari->setText(Ayar.ParolaUyari);
    INewsParolaUyari->setVisible(!Ayar.ParolaUyari.isEmpty());
    INewsDizin->setText(Ayar.INews.AnaDizin);
    INewsEnabled->setChecked(Ayar.INews_Enabled);
    INewsLogging->setChecked(Ayar.INews_Logging);
    INewsFtpSecure->setChecked(Ayar.INews.FtpSecure);
    INewsFtpPassive->setChecked(Ayar.INews.FtpPassive);
    INewsFtpBinary->setChecked(Ayar.INews.FtpBinary);
    // When both CC settings are stored as on, the next line checks the color box again after this
    // one has cleared it; showEvent calls INewsCCGizleChange to settle that.
    INewsCCGizle->setChecked(Ayar.INews_CCGizle);
    INewsCCRenkli->setChecked(Ayar.INews_CCRenkli);
    // RundownSatirlar splits the stored form into lines; RundownKayit joins them again when
    // saving.
    MemoYaz(INewsRundownListe, studio::RundownSatirlar(Ayar.INews.RundownListe));

    KisayolAktif->setChecked(Ayar.Kisayol_Aktif);
    // KisayolSecimi finds the list position of a stored key, and KisayolDeger goes from the
    // selected text back to the key.
    Sec(Kisayol_BaslatDurdur, studio::KisayolSecimi(Ayar.Kisayol_BaslatDurdur));
    Sec(Kisayol_HizYukari, studio::KisayolSecimi(Ayar.Kisayol_HizYukari));
    Sec(Kisayol_HizAsagi, studio::KisayolSecimi(Ayar.Kisayol_HizAsagi));
    Sec(Kisayol_BosEkran, studio::KisayolSecimi(Ayar.Kisayol_BosEkran));
    Sec(Kisayol_FtpGuncelle, studio::KisayolSecimi(Ayar.Kisayol_FtpGuncelle));
}

// Changes the settings in memory only; KomutTamamClick has them saved. The grids have to be
// cleared of empty rows before, as Uygula does, because each row left in them becomes an entry.
void TAyarEkran::SaveControlsToSettings()
{
    Ayar.LogAktif = GenelLog->isChecked();

    // The box holds installed fonts only: a font the user picked replaces the stored family,
    // otherwise it stays as it is (empty, or a family this machine lacks).
    if (FFontSecildi)
        Ayar.Editor_DefaultFont = EditorDefaultFont->currentFont().family();
    Ayar.Editor_DefaultFontSize = EditorDefaultFontSize->value();
    Ayar.Editor_DefaultMarjin = EditorDefaultMarjin->value();
    // Read from the tooltip, where LoadSettingsToControls and MenuHizalaSolClick keep the
    // alignment, and not from the pressed button.
    Ayar.Editor_DefaultFontAlign = EditorDefaultHizala->toolTip();
    Ayar.Editor_BaslikOran = studio::BaslikOranDeger(EditorBaslikOran->currentIndex());
    Ayar.Editor_RtlOpsiyon = EditorRtlOpsiyon->isChecked();
    Ayar.Editor_KelimeBol = EditorKelimeBol->isChecked();
    Ayar.SonBelgeKaydet = EditorSonBelgeYukle->isChecked();

    Ayar.Preview_Fps = studio::OnizleFpsDeger(ComboSelectedText(OnizleFps));
    Ayar.Preview_HighQuality = OnizleKalite->isChecked();
    Ayar.Preview_Flip = OnizleFlip->isChecked();
    Ayar.Preview_Mirror = OnizleMirror->isChecked();

    Ayar.Engine_LocalPort = EnginePort->value();
    // The list is built anew from the grid, in row order, so a row deleted there disappears from
    // the settings too.
    Ayar.Engine_Liste.clear();
    for (int satir = 0; satir < EngineListe->rowCount(); ++satir)
        Ayar.Engine_Liste.append({HucreMetin(EngineListe, satir, 0),
                                  HucreMetin(EngineListe, satir, 1),
                                  studio::EnginePortDeger(HucreMetin(EngineListe, satir, 2))});

    Ayar.Mos_MosID = MosMosID->text();
    Ayar.Mos_PortLower = MosPortL->value();
    Ayar.Mos_PortUpper = MosPortU->value();
    Ayar.Mos_AkislariTut = MosAkislariTut->isChecked();
    Ayar.Mos_ParGizleMetin = studio::IsaretMetin(MosParGizleMetin->text());
    Ayar.Mos_ParGizleMetin2 = studio::IsaretMetin(MosParGizleMetin2->text());
    // Has to come after the markers are stored: with an empty opening marker the hiding is saved
    // as off even though the box is checked.
    Ayar.Mos_ParGizle = MosParGizle->isChecked() && !Ayar.Mos_ParGizleMetin.isEmpty();
    Ayar.Mos_BasliktaSayfaGoster = MosBasliktaSayfaGoster->isChecked();
    Ayar.Mos_EkMetinler = MosEkMetinler->isChecked();
    Ayar.Mos_OtoGuncelOtoSec = MosOtoGuncelOtoSec->isChecked();
    Ayar.Mos_Logging = MosLog->isChecked();
    Ayar.Mos_Liste.clear();
    for (int satir = 0; satir < MosListe->rowCount(); ++satir)
        Ayar.Mos_Liste.append({HucreMetin(MosListe, satir, 0), HucreMetin(MosListe, satir, 1)});

    Ayar.INews.Adres = INewsAdres->text();
    Ayar.INews.Port = INewsPort->value();
    Ayar.INews.Kullanici = INewsKullanici->text();
    // A password the user did not touch stays as loaded, so a stored one that could not be read
    // is never overwritten with an empty one.
    if (FParolaDegisti) {
        Ayar.INews.Parola = INewsParola->text();
        // Marks that a password was typed here; when the box was not touched, the mark stays as it
        // was.
        Ayar.ParolaYeni = true;
    }
    Ayar.INews.AnaDizin = INewsDizin->text();
    Ayar.INews_Enabled = INewsEnabled->isChecked();
    Ayar.INews_Logging = INewsLogging->isChecked();
    Ayar.INews.FtpSecure = INewsFtpSecure->isChecked();
    Ayar.INews.FtpPassive = INewsFtpPassive->isChecked();
    Ayar.INews.FtpBinary = INewsFtpBinary->isChecked();
    Ayar.INews_CCGizle = INewsCCGizle->isChecked();
    Ayar.INews_CCRenkli = INewsCCRenkli->isChecked();
    const QStringList akislar = studio::RundownTemizle(MemoSatirlar(INewsRundownListe));
    // The cleaned lines go back into the box, so after Apply the user sees the list as it was
    // taken over.
    MemoYaz(INewsRundownListe, akislar);
    Ayar.INews.RundownListe = studio::RundownKayit(akislar);

    Ayar.Kisayol_Aktif = KisayolAktif->isChecked();
    // Key codes are stored in 8 bits, so every value given by KisayolDeger has to lie between 0
    // and 255.
    Ayar.Kisayol_BaslatDurdur
        = quint8(studio::KisayolDeger(ComboSelectedText(Kisayol_BaslatDurdur)));
    Ayar.Kisayol_HizYukari = quint8(studio::KisayolDeger(ComboSelectedText(Kisayol_HizYukari)));
    Ayar.Kisayol_HizAsagi = quint8(studio::KisayolDeger(ComboSelectedText(Kisayol_HizAsagi)));
    Ayar.Kisayol_BosEkran = quint8(studio::KisayolDeger(ComboSelectedText(Kisayol_BosEkran)));
    Ayar.Kisayol_FtpGuncelle = quint8(studio::KisayolDeger(ComboSelectedText(Kisayol_FtpGuncelle)));
}

// The common path of Apply and OK; Buton tells AyarlariUygula which of them it was, true for
// Apply.
void TAyarEkran::Uygula(bool Buton)
{
    // Only title and address decide whether a row is empty, because a new row already carries the
    // default port. This must run before saving, or blank rows would become engines.
    GridRemoveEmptyRows(EngineListe, {0, 1});
    SaveControlsToSettings();
    // Stays empty when no language is selected.
    QString dil;
    const int sira = GenelDil->currentIndex();
    if (!Diller.isEmpty() && sira >= 0 && sira < Diller.size())
        dil = Diller.at(sira);
    // Comes after SaveControlsToSettings, since it works from the settings object and not from the
    // controls.
    studio::AyarlariUygula(Ayar, dil, Buton, Hedef);
}

void TAyarEkran::KomutUygulaClick()
{
    Uygula(true);
}

void TAyarEkran::KomutTamamClick()
{
    Uygula(false);
    // A failed save is reported but does not keep the dialog open: the new values are already
    // applied to the running program.
    if (const auto kayit = Ayar.AyarlariKaydet(); !kayit)
        MesajGoster()(this, kayit.error());
    done(QDialog::Accepted);
}

// Discards what is in the controls only; values taken over by an earlier Apply stay in force.
void TAyarEkran::KomutVazgecClick()
{
    done(QDialog::Rejected);
}

void TAyarEkran::EnListeEkleClick()
{
    // Tested before the row is added, so the list can reach kListeEnCok rows but not pass it.
    if (EngineListe->rowCount() >= studio::kListeEnCok) {
        MesajGoster()(this, QStringLiteral("Max 50 items can be added!"));
        return;
    }
    const int satir = EngineListe->rowCount();
    EngineListe->insertRow(satir);
    HucreYaz(EngineListe, satir, 2, QString::number(studio::kEngineVarsayilanPort));
    EngineListe->setCurrentCell(satir, 0);
    // The port cell is used because it is the only one in the new row that has an item; item()
    // gives null for the others.
    EngineListe->scrollToItem(EngineListe->item(satir, 2));
    EngineListe->setFocus();
}

void TAyarEkran::EnListeSilClick()
{
    GridDeleteRow(EngineListe, EngineListe->currentRow());
    // Also clears away other rows that were added and never given a title or an address.
    GridRemoveEmptyRows(EngineListe, {0, 1});
}

// The new row gets no items at all; HucreMetin reads its cells as empty until something is typed.
void TAyarEkran::MosListeEkleClick()
{
    if (MosListe->rowCount() >= studio::kListeEnCok) {
        MesajGoster()(this, QStringLiteral("Only max 50 items can be added!"));
        return;
    }
    const int satir = MosListe->rowCount();
    MosListe->insertRow(satir);
    MosListe->setCurrentCell(satir, 0);
    MosListe->setFocus();
}

void TAyarEkran::MosListeSilClick()
{
    GridDeleteRow(MosListe, MosListe->currentRow());
}

// The ports come from the boxes as they stand, all other values from the settings as last applied,
// so other edits need Apply first. A running server is left alone: a changed port takes effect
// only after Stop and Start.
void TAyarEkran::MosBaslatClick()
{
    if (!Mos || Mos->SunucuAktif())
        return;
    // The settings have to be in place before the server is switched on in the next statement.
    Mos->SetAyar(studio::MosAyarlari(Ayar, studio::PortSinirla(MosPortL->value()),
                                     studio::PortSinirla(MosPortU->value())));
    Mos->SetSunucuAktif(true);
}

void TAyarEkran::MosDurdurClick()
{
    if (Mos)
        Mos->SetSunucuAktif(false);
}

// The texts are looked up at each tick, so the label follows a change of language within half a
// second. Without a MOS manager it shows stopped.
void TAyarEkran::MosDurumSaatTimer()
{
    if (Mos && Mos->SunucuAktif()) {
        MosDurumEtiket->setText(TProYardimci::Dil(QStringLiteral("Studio.Settings_MosStarted"),
                                                  QStringLiteral("MOS Started")));
        MosDurumEtiket->setStyleSheet(QStringLiteral("color: #32CD32;"));
    } else {
        MosDurumEtiket->setText(TProYardimci::Dil(QStringLiteral("Studio.Settings_MosStopped"),
                                                  QStringLiteral("MOS Stopped")));
        MosDurumEtiket->setStyleSheet(QStringLiteral("color: #FF6347;"));
    }
}

void TAyarEkran::GenelDizinGosterAyarClick()
{
    (void)Ayar.DizinCalismaYap();
    // The outcome of creating the folder is ignored; opening it is tried either way.
    OpenWithShell(Ayar.DizinCalisma);
}

void TAyarEkran::GenelDizinGosterLogClick()
{
    // Creates the folder with its parents if needed, as it may not exist yet; an existing one is
    // left as it is.
    QDir().mkpath(Ayar.DizinLog);
    OpenWithShell(Ayar.DizinLog);
}

// A click stores the tooltip text of the clicked alignment, then the button is found again from
// that text: id 2 writes entry 2. With -1 only the second half runs. HizalaSecimi must give 0 to
// 3, as button() returns null for any other id.
void TAyarEkran::MenuHizalaSolClick(int Sira)
{
    if (Sira >= 0)
        EditorDefaultHizala->setToolTip(studio::HizalaIpuclari().at(Sira));
    MenuHizala->button(studio::HizalaSecimi(EditorDefaultHizala->toolTip()))->setChecked(true);
}

void TAyarEkran::OnizleFlipChange()
{
    // Valid because SayfaOnizleKur creates OnizleEkran as an OnizleOrnek.
    auto *ornek = static_cast<OnizleOrnek *>(OnizleEkran);
    ornek->Flip = OnizleFlip->isChecked();
    ornek->Mirror = OnizleMirror->isChecked();
    ornek->update();
}

// Switching CC Hide off enables the color box again but does not restore a check mark that was
// cleared.
void TAyarEkran::INewsCCGizleChange()
{
    const bool gizle = INewsCCGizle->isChecked();
    if (gizle)
        INewsCCRenkli->setChecked(false);
    INewsCCRenkli->setEnabled(!gizle);
    if (auto *etiket = findChild<QLabel *>(QStringLiteral("INewsCCRenkliBaslik")))
        etiket->setEnabled(!gizle);
}

void TAyarEkran::INewsRundownEkleBtnClick()
{
    // An initial folder is required before a rundown can be chosen; the focus goes to the field so
    // the user can fill it in straight away.
    if (INewsDizin->text().trimmed().isEmpty()) {
        INewsDizin->setFocus();
        MesajGoster()(this, QStringLiteral("Please fill required field!"));
        return;
    }
    if (RundownSecici())
        RundownSecici()(*this);
}

// Refuses a rundown that RundownVar finds in the list, with a message, so the same one is not
// added twice.
void TAyarEkran::INewsRundownListeEkle(const QString &Akis)
{
    QStringList satirlar = MemoSatirlar(INewsRundownListe);
    if (studio::RundownVar(satirlar, Akis)) {
        MesajGoster()(this, QStringLiteral("'%1' rundown already exists!").arg(Akis));
        return;
    }
    satirlar << Akis;
    MemoYaz(INewsRundownListe, satirlar);
    // Shows the new last line and makes it the current one for the remove and move buttons.
    INewsRundownListe->moveCursor(QTextCursor::End);
}

void TAyarEkran::INewsRundownSilBtnClick()
{
    QStringList satirlar = MemoSatirlar(INewsRundownListe);
    if (satirlar.isEmpty())
        return;
    // Each line of the box is one text block, so the cursor's block number is also the index in
    // satirlar.
    const int satir = INewsRundownListe->textCursor().blockNumber();
    if (satir < satirlar.size())
        satirlar.removeAt(satir);
    MemoYaz(INewsRundownListe, satirlar);
}

// Yon is -1 for up and 1 for down. With A B C and the cursor on B, 1 gives A C B and the cursor
// stays on B, so repeated clicks carry the same line further.
void TAyarEkran::RundownSatirTasi(int Yon)
{
    QStringList satirlar = MemoSatirlar(INewsRundownListe);
    const QTextCursor imlec = INewsRundownListe->textCursor();
    const int satir = imlec.blockNumber();
    const int hedef = satir + Yon;
    // Stops at the first line going up, at the last one going down, and when the list is empty.
    if (hedef < 0 || hedef >= satirlar.size() || satir >= satirlar.size())
        return;
    // Taken before MemoYaz, which resets the cursor.
    const int sutun = imlec.positionInBlock();
    satirlar.swapItemsAt(satir, hedef);
    MemoYaz(INewsRundownListe, satirlar);
    const QTextBlock blok = INewsRundownListe->document()->findBlockByNumber(hedef);
    QTextCursor yeni(blok);
    // A block's length counts its end mark, so length - 1 is the position after the last
    // character: "News" has length 5 and the cursor goes to column 4 at most.
    yeni.setPosition(blok.position() + std::min(sutun, blok.length() - 1));
    INewsRundownListe->setTextCursor(yeni);
}

void TAyarEkran::INewsSiralaYukariClick()
{
    RundownSatirTasi(-1);
}

void TAyarEkran::INewsSiralaAsagiClick()
{
    RundownSatirTasi(1);
}

void TAyarEkran::KisayolAktifChange()
{
    KisayolTusGrup->setEnabled(KisayolAktif->isChecked());
}

// Changes the boxes only; the settings follow on Apply or OK. The check box that enables the
// hotkeys is left as it is.
void TAyarEkran::KisayolSifirlaClick()
{
    const QList<int> tuslar = studio::KisayolVarsayilan();
    // Must keep the order of KisayolVarsayilan(), as box n gets default n.
    QComboBox *listeler[] = {Kisayol_BaslatDurdur, Kisayol_HizYukari, Kisayol_HizAsagi,
                             Kisayol_BosEkran, Kisayol_FtpGuncelle};
    for (int n = 0; n < 5; ++n)
        Sec(listeler[n], studio::KisayolSecimi(tuslar.at(n)));
}

void TAyarEkran::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Translates the texts at each showing; it reaches this dialog through AyarEkran().
    TProYardimci::DilUygula_StudioAyarlar();
    // Brings the color box in line with CC Hide, whose toggled signal may not have come, or may
    // have come before the color box was loaded.
    INewsCCGizleChange();
    KisayolTusGrup->setEnabled(true);
}

// Moves the font selection directly with the keys. Since this goes through setCurrentIndex, a font
// reached this way counts as picked by the user, just like a mouse choice.
bool TAyarEkran::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditorDefaultFont && event->type() == QEvent::KeyPress) {
        const int adim = [&] {
            switch (static_cast<QKeyEvent *>(event)->key()) {
            case Qt::Key_Up:
                return -1;
            case Qt::Key_Down:
                return 1;
            case Qt::Key_PageUp:
                return -10;
            case Qt::Key_PageDown:
                return 10;
            case Qt::Key_Home:
                // Far larger than any font list; the clamp below turns it into the first entry,
                // and the value for End into the last.
                return -1000000;
            case Qt::Key_End:
                return 1000000;
            default:
                return 0;
            }
        }();
        // Other keys go on to the box as usual, so typing a font name still works.
        if (adim == 0)
            return false;
        const int son = EditorDefaultFont->count() - 1;
        // With nothing selected the index is -1, so Down gives -1 + 1 = 0, the first font, while
        // Up is held at 0.
        EditorDefaultFont->setCurrentIndex(
            std::clamp(EditorDefaultFont->currentIndex() + adim, 0, son));
        // The key counts as handled; otherwise the box would act on it as well and move a second
        // time.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the dialog until it is closed. A negative Sayfa opens the page last used. The result is
// true for OK only, so Apply followed by Cancel returns false although settings have changed.
bool OpenSettingsDialog(qint8 Sayfa, TAyarStudio &Ayar, TAyarDurum &Durum,
                        studio::AyarUygulamaHedef &Hedef, TMosYonetim *Mos, QWidget *Ust)
{
    TAyarEkran ekran(Ayar, Hedef, Mos, Ust);
    const int sira = Sayfa < 0 ? Durum.AyarSayfaSira : Sayfa;
    // The index is held to the existing pages: with seven tabs, 9 opens the last one, index 6.
    ekran.Sayfalar->setCurrentIndex(std::clamp(sira, 0, ekran.Sayfalar->count() - 1));
    const bool tamam = ekran.exec() == QDialog::Accepted;
    // The page is remembered after Cancel as well.
    Durum.AyarSayfaSira = ekran.Sayfalar->currentIndex();
    return tamam;
}

namespace TProYardimci {

void DilUygula_StudioAyarlar()
{
    // AyarEkran() is null when no dialog is open, so MetinleriUygula gets a null pointer if this
    // is called at such a time.
    studio::MetinleriUygula(TAyarEkran::AyarEkran(), studio::StudioAyarlarMetinler());
}

} // namespace TProYardimci
