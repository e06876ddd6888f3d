// The window's end of the engine link: the send wrapper, the connection notices and the
// handlers of the engine's frames. Frames arrive on the main thread, in order.

#include "TAnaEkran.h"

#include <common/TProYardimci_Dil.h>
#include <common/TProYardimci_Gunluk.h>
#include <newsroom/TAkis.h>
#include <studio/link/TIstemciYonetim.h>
#include <studio/link/statusframe.h>

#include <QInputDialog>
#include <QTextEdit>
#include <QTimer>

bool TAnaEkran::IstemciKomutGonder(const QString &Komut, const QString &Par1, const QString &Par2)
{
    if (!IstemciYonetim || !IstemciYonetim->Bagli())
        return false;
    return IstemciYonetim->KomutGonder(Komut, Par1, Par2);
}

void TAnaEkran::IstemciYonetim_OnBaglandi()
{
    DurumBaglantiYaz(true);
}

void TAnaEkran::IstemciYonetim_OnBaglantiKesildi()
{
    IcerikBekleniyor = false;
    DurumBaglantiYaz(false);
}

void TAnaEkran::IstemciYonetim_OnBaglantiDustu(const QString &Neden)
{
    TProYardimci::GunlukYaz(Neden);
    SetStatusText(Neden);
}

void TAnaEkran::IstemciYonetim_OnMesajGeldi(const QString &Komut, const QString &Param,
                                            const QByteArray &Mesaj)
{
    if (Komut == u"NET" && Param == u"PAROLA")
        ParolaCerceve(Mesaj);
    else if (Komut == u"ICERIK" && Param == u"YAZI")
        IcerikCerceve(Mesaj);
    else if (Komut == u"DURUM")
        DurumCerceve(Mesaj);
}

void TAnaEkran::DurumCerceve(const QByteArray &Mesaj)
{
    // The engine repeats its status every 500 ms and may flood it: what follows the status
    // moves only when a value changed.
    TEngineDurum durum = studio::readStatus(QString::fromUtf8(Mesaj));
    if (durum == EngineDurum)
        return;
    EngineDurum = std::move(durum);
    Q_EMIT EngineDurumGuncellendi();
}

void TAnaEkran::IcerikIstendi()
{
    if (!FIcerikSaat) {
        FIcerikSaat = new QTimer(this);
        FIcerikSaat->setSingleShot(true);
        connect(FIcerikSaat, &QTimer::timeout, this, [this] { IcerikBekleniyor = false; });
    }
    IcerikBekleniyor = IstemciYonetim->Bagli();
    FIcerikSaat->start(IcerikSuresiMs);
}

void TAnaEkran::IcerikCerceve(const QByteArray &Mesaj)
{
    // Only the answer to a fetch the user asked for and confirmed, arriving before the fetch
    // ended, may replace the script; an engine sending content on its own is ignored.
    if (!IcerikBekleniyor)
        return;
    IcerikBekleniyor = false;
    ShowAutoUpdatePanel(false);
    AkisAktifTur = atYok;
    HighlightRundownItem(nullptr);
    if (EditorAkis)
        EditorAkis->HaberleriSil();
    EditorMetinYaz(QString::fromUtf8(QByteArray::fromBase64(Mesaj)));
    EditorDegistiYaz(true);
    HaberListeGuncelle(-1);
    EkranBaslikYaz();
}

void TAnaEkran::ParolaCerceve(const QByteArray &Mesaj)
{
    if (Mesaj == "1")
        DurumSaat->start();
    else
        DurumSaat->stop();
    if (Mesaj != "-1" || FParolaSoruldu)
        return;
    FParolaSoruldu = true;
    // Asked from the event loop, not inside the frame handler: the link goes on handling the
    // frames that arrive while the question is open.
    QTimer::singleShot(0, this, &TAnaEkran::ParolaSor);
}

void TAnaEkran::ParolaSor()
{
    bool tamam = false;
    const QString parola = QInputDialog::getText(
        this,
        TProYardimci::Dil(QStringLiteral("Studio.Settings_InewsPass"), QStringLiteral("Password")),
        TProYardimci::Dil(QStringLiteral("Studio.Main_EnginePasswordAsk"),
                          QStringLiteral("Enter prompter password:")),
        QLineEdit::Password, QString(), &tamam);
    if (tamam)
        IstemciKomutGonder(QStringLiteral("NET"), QStringLiteral("PAROLA"), parola);
}
