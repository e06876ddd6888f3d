// The engine control panel as far as the window needs it to reach the engine: the engine
// choice, connect, the push of the script and the status poll. The full panel, the preview and
// the device list build on these.

#include "TAnaEkran.h"

#include "TProYardimci_Studio.h"

#include <common/TAyarStudio.h>
#include <common/widgethelpers.h>
#include <script/scriptstyle.h>
#include <studio/link/TIstemciYonetim.h>

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>

namespace {

QString Base64Satir(const QString &Metin)
{
    return QString::fromLatin1(Metin.toUtf8().toBase64());
}

} // namespace

void TAnaEkran::PanelKur()
{
    EngineListe = new QComboBox(PanelEngine);
    EngineListe->setObjectName(QStringLiteral("EngineListe"));
    EngineListe->setAccessibleName(QStringLiteral("Engine"));
    EngineListe->addItem(QStringLiteral("(Local Engine)"));
    EngineBaglan = new QPushButton(QStringLiteral("Connect"), PanelEngine);
    EngineBaglan->setObjectName(QStringLiteral("EngineBaglan"));
    EngineBaglan->setCheckable(true);
    static_cast<QBoxLayout *>(PanelEngine->layout())->addWidget(EngineListe, 1);
    PanelEngine->layout()->addWidget(EngineBaglan);
    connect(EngineBaglan, &QPushButton::clicked, this, &TAnaEkran::EngineBaglanClick);

    PromptGuncelle = new QPushButton(QStringLiteral("Update"), PanelKontrol);
    PromptGuncelle->setObjectName(QStringLiteral("PromptGuncelle"));
    PanelKontrol->layout()->addWidget(PromptGuncelle);
    connect(PromptGuncelle, &QPushButton::clicked, this, [this] { PromptGuncelleClick(true); });

    DurumSaat = new QTimer(this);
    DurumSaat->setObjectName(QStringLiteral("DurumSaat"));
    DurumSaat->setInterval(500);
    connect(DurumSaat, &QTimer::timeout, this, &TAnaEkran::DurumSaatTimer);
    EkranYakalaSaat = new QTimer(this);
    EkranYakalaSaat->setObjectName(QStringLiteral("EkranYakalaSaat"));
    EkranYakalaSaat->setInterval(50);
}

void TAnaEkran::EngineListeDoldur()
{
    const QString secili = ComboSelectedText(EngineListe);
    while (EngineListe->count() > 1)
        EngineListe->removeItem(1);
    for (const TAyarStudio::TEngineAdres &engine : Ayar.Engine_Liste) {
        const QString baslik = engine.Baslik.trimmed();
        EngineListe->addItem(
            baslik.isEmpty() ? engine.Adres : engine.Adres + QStringLiteral(" (") + baslik + u')');
    }
    if (secili.isEmpty())
        EngineListe->setCurrentIndex(0);
    else
        EngineListe->setCurrentIndex(EngineListe->findText(secili));
}

void TAnaEkran::EngineBaglanClick()
{
    DurumBaglantiYaz();
    if (IstemciYonetim->Bagli()) {
        EngineListe->setEnabled(true);
        DurumSaat->stop();
        IstemciYonetim->BaglantiKes();
        EngineBaglan->setChecked(false);
        DurumBaglantiYaz(false);
        return;
    }
    if (EngineListe->currentIndex() < 0)
        EngineListe->setCurrentIndex(0);
    const int sira = EngineListe->currentIndex();
    QString host = QStringLiteral("127.0.0.1");
    int port = Ayar.Engine_LocalPort;
    if (sira >= 1 && sira - 1 < Ayar.Engine_Liste.size()) {
        host = Ayar.Engine_Liste[sira - 1].Adres;
        port = Ayar.Engine_Liste[sira - 1].Port;
    } else {
        TProYardimci::EngineAc();
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool bagli = IstemciYonetim->Baglan(host, quint16(port));
    QApplication::restoreOverrideCursor();
    DurumBaglantiYaz();
    if (!bagli) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Can not connected!"));
        EngineBaglan->setChecked(false);
        return;
    }
    EngineBaglan->setChecked(true);
    EngineListe->setEnabled(false);
    DurumSaat->start();
}

void TAnaEkran::PromptGuncelleClick(bool Buton)
{
    if (!IstemciYonetim->Bagli()) {
        if (EngineListe->currentIndex() < 0)
            EngineListe->setCurrentIndex(0);
        if (!Buton && EngineListe->currentIndex() == 0) {
            TProYardimci::EngineAc();
            // The engine takes a moment to come up; its server follows its single-instance
            // name, so waiting for the name keeps the connect from coming too early.
            for (int deneme = 0; deneme < 20 && !TProYardimci::EngineAcikKontrol(false); ++deneme)
                QThread::msleep(200);
        }
        EngineBaglan->setChecked(true);
        EngineBaglanClick();
    }
    const QStringList stil = EditorStilSatirlar();
    IstemciKomutGonder(QStringLiteral("ICERIK"), QStringLiteral("YAZI"),
                       Base64Satir(EditorMetin()));
    IstemciKomutGonder(QStringLiteral("ICERIK"), QStringLiteral("STIL"),
                       Base64Satir(stil.join(QStringLiteral("\r\n"))));
    IstemciKomutGonder(QStringLiteral("ICERIK"), QStringLiteral("UYGULA"), QString());
    const QColor zemin = script::ScriptStyle::fromCss(stil.join(u'\n')).pageColor();
    IstemciKomutGonder(QStringLiteral("GORUNUM"), QStringLiteral("ZEMINRENK"),
                       QString::number(quint32(zemin.isValid() ? zemin.rgba() : 0xFFFFFFFFu)));
    IstemciKomutGonder(QStringLiteral("GORUNUM"), QStringLiteral("MARJIN"), QStringLiteral("0"));
    IstemciKomutGonder(QStringLiteral("GORUNUM"), QStringLiteral("ISARETCI"), QStringLiteral("1"));
}

void TAnaEkran::DurumSaatTimer()
{
    IstemciKomutGonder(QStringLiteral("DURUM"), QStringLiteral("BILGI"), QString());
}

void TAnaEkran::EngineIcerikGetirClick()
{
    if (!IstemciYonetim->Bagli())
        return;
    const auto cevap = QMessageBox::question(
        this, windowTitle(),
        QStringLiteral("Do you want to load from the selected prompter engine's text to the "
                       "editor?\r\n\r\nThe current text will be deleted!"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (cevap == QMessageBox::Yes)
        IcerikBekleniyor
            = IstemciKomutGonder(QStringLiteral("ICERIK"), QStringLiteral("GETIR"), QString());
}
