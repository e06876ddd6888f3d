/*
 * Builds and runs the modal About window: a header with title and version, a turning logo, an
 * update check button and a link button to the product page. OpenAboutBox constructs the window,
 * whose FormCreate creates every widget, and then blocks until it closes. A file-wide pointer to
 * the open window lets DilUygula_StudioHakkinda find it, so the pointer has to be set before texts
 * are applied. The update check reports back through a callback, which decides whether the window
 * stays open.
 */
#include "THakkindaEkran.h"

#include "updatecheck.h"
#include "windowtexts.h"

#include <common/TAyar.h>
#include <common/TProYardimci_Dil.h>
#include <tessaris/shell.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Set in FormCreate and cleared by the destructor; null while no About window exists.
THakkindaEkran *g_hakkindaEkran = nullptr;

// The product logo on a rounded plate that turns around its vertical axis: a full turn in 17 s,
// the first after 5 s, then without end.
class DonenLogo : public QWidget
{
public:
    explicit DonenLogo(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("Logo"));
        setFixedSize(220, 220);
        m_donus.setStartValue(0.0);
        m_donus.setEndValue(360.0);
        m_donus.setDuration(17000);
        m_donus.setLoopCount(-1);
        connect(&m_donus, &QVariantAnimation::valueChanged, this, [this](const QVariant &Deger) {
            m_aci = Deger.toDouble();
            update();
        });
        // Passing this as context drops the pending start if the widget is destroyed within the
        // five seconds.
        QTimer::singleShot(5000, this, [this] { m_donus.start(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The cosine gives the plate's apparent width and its sign tells which side faces the
        // viewer. At 60 degrees it is 0.5, so the 160 pixel plate is drawn 80 wide; at 120 degrees
        // it is -0.5, the same width in the back colour.
        const double olcek = std::cos(m_aci * M_PI / 180.0);
        // Moving the origin to the centre first makes the scaling squeeze the plate about its
        // middle instead of its left edge.
        p.translate(width() / 2.0, height() / 2.0);
        // The absolute value keeps the letter from being mirrored on the back. The 0.02 floor
        // leaves a sliver of about 3 pixels near 90 and 270 degrees, where a zero scale would make
        // the transform singular.
        p.scale(std::max(std::abs(olcek), 0.02), 1.0);
        const QRectF plaka(-80, -80, 160, 160);
        QPainterPath yol;
        yol.addRoundedRect(plaka, 24, 24);
        // The plate's back shows a darker blue, so the turn reads as two-sided.
        p.fillPath(yol, olcek >= 0 ? QColor(0x1e, 0x5a, 0x9e) : QColor(0x12, 0x36, 0x60));
        p.setPen(Qt::white);
        QFont f = font();
        f.setPixelSize(96);
        f.setBold(true);
        p.setFont(f);
        p.drawText(plaka, Qt::AlignCenter, QStringLiteral("Q"));
    }

private:
    QVariantAnimation m_donus;
    // Degrees; zero shows the front at full width until the animation starts.
    double m_aci = 0;
};

} // namespace

THakkindaEkran *THakkindaEkran::HakkindaEkran()
{
    return g_hakkindaEkran;
}

THakkindaEkran::THakkindaEkran(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("HakkindaEkran"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    FormCreate();
}

THakkindaEkran::~THakkindaEkran()
{
    // A window created later may have taken over the pointer, so only its current holder clears
    // it.
    if (g_hakkindaEkran == this)
        g_hakkindaEkran = nullptr;
}

void THakkindaEkran::FormCreate()
{
    g_hakkindaEkran = this;
    setFixedSize(640, 480);
    setAutoFillBackground(true);
    // The band rules match by object name, so the names given to UstBant and AltBant below must
    // stay the same as here.
    setStyleSheet(QStringLiteral("THakkindaEkran { background: #F0F8FF; }"
                                 "#UstBant, #AltBant { background: #B0C4DE; }"));
    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(0, 0, 0, 0);

    UstBant = new QWidget(this);
    UstBant->setObjectName(QStringLiteral("UstBant"));
    UstBant->setAttribute(Qt::WA_StyledBackground);
    UstBant->setFixedHeight(113);
    auto *ust = new QVBoxLayout(UstBant);
    ProgBaslik = new QLabel(UstBant);
    ProgBaslik->setObjectName(QStringLiteral("ProgBaslik"));
    QFont baslikYazi = ProgBaslik->font();
    baslikYazi.setPointSize(40);
    ProgBaslik->setFont(baslikYazi);
    ProgSurum = new QLabel(UstBant);
    ProgSurum->setObjectName(QStringLiteral("ProgSurum"));
    QFont surumYazi = ProgSurum->font();
    surumYazi.setPointSize(17);
    ProgSurum->setFont(surumYazi);
    ust->addWidget(ProgBaslik);
    ust->addWidget(ProgSurum);
    yerlesim->addWidget(UstBant);

    auto *orta = new QHBoxLayout;
    orta->setContentsMargins(20, 20, 20, 20);
    Logo = new DonenLogo(this);
    orta->addWidget(Logo, 0, Qt::AlignTop);
    orta->addStretch();
    SonSurumDenetle = new QPushButton(QStringLiteral("Check New Version..."), this);
    SonSurumDenetle->setObjectName(QStringLiteral("SonSurumDenetle"));
    orta->addWidget(SonSurumDenetle, 0, Qt::AlignBottom);
    yerlesim->addLayout(orta, 1);

    AltBant = new QWidget(this);
    AltBant->setObjectName(QStringLiteral("AltBant"));
    AltBant->setAttribute(Qt::WA_StyledBackground);
    AltBant->setFixedHeight(48);
    auto *alt = new QHBoxLayout(AltBant);
    alt->addStretch();
    ResimFirma = new QPushButton(QStringLiteral("Quillon"), AltBant);
    ResimFirma->setObjectName(QStringLiteral("ResimFirma"));
    ResimFirma->setFlat(true);
    ResimFirma->setCursor(Qt::PointingHandCursor);
    ResimFirma->setAccessibleName(QStringLiteral("Quillon"));
    alt->addWidget(ResimFirma);
    yerlesim->addWidget(AltBant);

    Denetleyici = new studio::SurumDenetleyici(studio::SurumKaynak(), this);
    connect(SonSurumDenetle, &QPushButton::clicked, this, &THakkindaEkran::SonSurumDenetleClick);
    connect(ResimFirma, &QPushButton::clicked, this, &THakkindaEkran::ResimFirmaClick);

    // Needs the widgets above and the global pointer already in place, since the texts are applied
    // through HakkindaEkran().
    TProYardimci::DilUygula_StudioHakkinda();
    ProgBaslik->setText(QStringLiteral("Quillon Studio"));
    ProgSurum->setText(
        TProYardimci::Dil(QStringLiteral("Studio.About_AboutVersion"), QStringLiteral("Version"))
        + QStringLiteral(": ") + studio::ProgramSurum());
}

void THakkindaEkran::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Applied again at each show, so a language loaded since construction takes effect.
    TProYardimci::DilUygula_StudioHakkinda();
}

void THakkindaEkran::SonSurumDenetleClick()
{
    const TAyar &ayar = TAyar::Global();
    // Disabled until the callback runs, so a second click cannot start an overlapping check.
    SonSurumDenetle->setEnabled(false);
    studio::SonSurumDenetle(*Denetleyici, false, this, ayar.AktifDil, ayar.SistemDil,
                            [this](bool, bool Hata) {
                                // After a failed request the box stays open.
                                SonSurumDenetle->setEnabled(true);
                                // Closing ends the exec() loop in OpenAboutBox.
                                if (!Hata)
                                    close();
                            });
}

void THakkindaEkran::ResimFirmaClick()
{
    tessaris::openWebAddress(studio::UrunSayfa().toString());
}

void OpenAboutBox(QWidget *Ust)
{
    // Lives on the stack: when exec() returns, the destructor clears the global pointer and the
    // child widgets go with the window.
    THakkindaEkran ekran(Ust);
    ekran.exec();
}

namespace TProYardimci {

void DilUygula_StudioHakkinda()
{
    studio::MetinleriUygula(THakkindaEkran::HakkindaEkran(), studio::StudioHakkindaMetinler());
}

} // namespace TProYardimci
