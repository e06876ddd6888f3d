// The window's end of the engine link: the send wrapper, the connection notices and the
// handlers of the engine's frames. Frames arrive on the main thread, in order.

#include "TAnaEkran.h"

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

void TAnaEkran::IstemciYonetim_OnMesajGeldi(const QString &Komut, const QString &Param,
                                            const QString &Mesaj)
{
    if (Komut == u"NET" && Param == u"PAROLA")
        ParolaCerceve(Mesaj);
    else if (Komut == u"ICERIK" && Param == u"YAZI")
        IcerikCerceve(Mesaj);
    else if (Komut == u"DURUM")
        DurumCerceve(Mesaj);
}

void TAnaEkran::DurumCerceve(const QString &Mesaj)
{
    EngineDurum = studio::readStatus(Mesaj);
    Q_EMIT EngineDurumGuncellendi();
}

void TAnaEkran::IcerikCerceve(const QString &Mesaj)
{
    // Only the answer to a fetch the user asked for and confirmed may replace the script; an
    // engine sending content on its own is ignored.
    if (!IcerikBekleniyor)
        return;
    IcerikBekleniyor = false;
    ShowAutoUpdatePanel(false);
    AkisAktifTur = atYok;
    HighlightRundownItem(nullptr);
    if (EditorAkis)
        EditorAkis->HaberleriSil();
    const QByteArray html = QByteArray::fromBase64(Mesaj.toLatin1());
    EditorMetinYaz(QString::fromUtf8(html));
    EditorDegistiYaz(true);
    HaberListeGuncelle(-1);
    EkranBaslikYaz();
}

void TAnaEkran::ParolaCerceve(const QString &Mesaj)
{
    if (Mesaj == u"1")
        DurumSaat->start();
    else
        DurumSaat->stop();
    if (Mesaj != u"-1" || FParolaSoruldu)
        return;
    FParolaSoruldu = true;
    bool tamam = false;
    const QString parola = QInputDialog::getText(this, QStringLiteral("Password"),
                                                 QStringLiteral("Enter prompter password:"),
                                                 QLineEdit::Password, QString(), &tamam);
    if (tamam)
        IstemciKomutGonder(QStringLiteral("NET"), QStringLiteral("PAROLA"), parola);
}
