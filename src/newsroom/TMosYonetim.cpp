#include "TMosYonetim.h"

#include <QStringEncoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <exception>

namespace {

// Bytes taken from a socket before the buffer is searched for messages, so that a burst of many
// small messages is answered as it arrives and the buffer limit is checked between pieces.
constexpr qint64 kOkumaParcasi = 64 * 1024;
// Bytes one connection may have read in one turn of the event loop; the rest waits for the next
// turn, so that peers that send without pause never hold up the studio's other work (eight of
// them at once cost a turn some 2 MiB).
constexpr qint64 kTurBasinaOkuma = 4 * kOkumaParcasi;
// Bytes a socket holds unread before it stops taking more from the network.
constexpr qint64 kOkumaTamponu = 16 * kOkumaParcasi;
// Long messages parsed at once: each takes memory in proportion to its length besides its text.
constexpr int kAyristiriciSayisi = 2;
// Messages longer than this many characters are parsed on a worker thread, so that the studio's
// event loop goes on while a peer's megabytes are taken apart.
constexpr qsizetype kAyriAyristirma = 256 * 1024;

QString PeerText(const QTcpSocket *soket)
{
    const QHostAddress peer = soket->peerAddress();
    bool ipv4 = false;
    const quint32 address = peer.toIPv4Address(&ipv4);
    return ipv4 ? QHostAddress(address).toString() : peer.toString();
}

} // namespace

TMosYonetim::TMosYonetim(const newsroom::MosSettings &Ayar, newsroom::MosLog Gunluk,
                         QObject *parent)
    : QObject(parent)
    , FAyar(Ayar)
    , FGunluk(std::move(Gunluk))
    , SunucuL(new QTcpServer(this))
    , SunucuU(new QTcpServer(this))
{
    this->Gunluk(QStringLiteral("MOS: Create"));
    connect(SunucuL, &QTcpServer::newConnection, this, [this] { YeniBaglanti(skLower); });
    connect(SunucuU, &QTcpServer::newConnection, this, [this] { YeniBaglanti(skUpper); });
    FAyristirici.setMaxThreadCount(kAyristiriciSayisi);
    this->Gunluk(QStringLiteral("MOS: Created"));
}

TMosYonetim::~TMosYonetim()
{
    FAyristirici.waitForDone(); // no parse hands a message back to a manager that is gone
    BaglantilariKapat();
    delete SunucuL;
    delete SunucuU;
}

bool TMosYonetim::SunucuAktif() const
{
    return SunucuL->isListening();
}

void TMosYonetim::SetSunucuAktif(bool Aktif)
{
    if (!Aktif) {
        SunucuL->close();
        SunucuU->close();
        BaglantilariKapat();
        return;
    }
    const std::pair<QTcpServer *, quint16> servers[]
        = {{SunucuL, FAyar.portLower}, {SunucuU, FAyar.portUpper}};
    for (const auto &[server, port] : servers) {
        if (server->isListening())
            continue;
        if (!server->listen(FAyar.listenAddress, port)) {
            Gunluk(QStringLiteral("MOS: Server Exception: %1 (port %2)")
                       .arg(server->errorString())
                       .arg(port));
            return;
        }
    }
}

void TMosYonetim::SetAyar(const newsroom::MosSettings &Ayar)
{
    FAyar = Ayar;
}

quint16 TMosYonetim::SunucuPort(TMosSunucuKatman Katman) const
{
    const QTcpServer *server = Katman == skUpper ? SunucuU : SunucuL;
    return server->isListening() ? server->serverPort() : 0;
}

void TMosYonetim::YeniBaglanti(TMosSunucuKatman Katman)
{
    QTcpServer *server = Katman == skUpper ? SunucuU : SunucuL;
    while (QTcpSocket *soket = server->nextPendingConnection()) {
        if (BaglantiSayisi(Katman) >= kBaglantiSiniri) {
            Gunluk(QStringLiteral("MOS: Connection Refused: %1 (%2 connections on the %3 port)")
                       .arg(PeerText(soket))
                       .arg(kBaglantiSiniri)
                       .arg(Katman == skUpper ? QStringLiteral("upper") : QStringLiteral("lower")));
            soket->abort();
            delete soket;
            continue;
        }
        soket->setReadBufferSize(kOkumaTamponu);
        auto baglanti = std::make_shared<Baglanti>(
            Baglanti {soket, soket, Katman, PeerText(soket), TMosOturum(FAyar.maxBufferChars)});
        FBaglantilar.insert(soket, baglanti);
        Gunluk((Katman == skUpper ? QStringLiteral("MOS: Connected Upper: ")
                                  : QStringLiteral("MOS: Connected Lower: "))
               + baglanti->IP);
        connect(soket, &QTcpSocket::readyRead, this, [this, soket] { IstemciOku(soket); });
        connect(soket, &QTcpSocket::disconnected, this, [this, soket] { BaglantiKapandi(soket); });
        connect(soket, &QAbstractSocket::errorOccurred, this,
                [this, soket](QAbstractSocket::SocketError error) {
                    if (error != QAbstractSocket::RemoteHostClosedError)
                        Gunluk(QStringLiteral("MOS: Connection Exception: ")
                               + soket->errorString());
                });
        if (soket->bytesAvailable() > 0)
            IstemciOku(soket);
    }
}

void TMosYonetim::BaglantiKapandi(QTcpSocket *Soket)
{
    const auto it = FBaglantilar.find(Soket);
    if (it == FBaglantilar.end())
        return;
    // Messages that arrived whole before the peer closed are still handed on.
    it.value()->Kapandi = true;
    IstemciOku(Soket);
}

void TMosYonetim::BaglantiSil(Baglanti &AContext, bool Kes)
{
    AContext.Kesildi = Kes;
    if (!FBaglantilar.remove(AContext.Anahtar))
        return;
    Gunluk(QStringLiteral("MOS: Disconnected: ") + AContext.IP);
    if (AContext.Soket) {
        if (Kes)
            AContext.Soket->abort();
        AContext.Soket->deleteLater();
    }
}

void TMosYonetim::IstemciOku(QTcpSocket *Soket)
{
    if (FTeslimde) {
        // The studio is applying a message; this data waits until it has returned.
        if (!FBekleyenler.contains(Soket))
            FBekleyenler.append(Soket);
        return;
    }
    const auto it = FBaglantilar.find(Soket);
    if (it == FBaglantilar.end())
        return;
    // Kept alive here even when the connection ends while a message is being applied.
    const std::shared_ptr<Baglanti> baglanti = it.value();
    if (baglanti->Ayrisiyor)
        return; // the connection goes on once its message is parsed
    const QPointer<TMosYonetim> self(this);
    qint64 okunan = 0;
    try {
        if (baglanti->Ayrisan) {
            std::shared_ptr<Ayrisma> is = std::exchange(baglanti->Ayrisan, nullptr);
            baglanti->Ayrilan = 0;
            if (is->OgeSiniri)
                MesajReddet(*baglanti, is->Sonuc, true);
            else
                MesajIsle(*baglanti, is->Sonuc);
            if (!self)
                return;
            // Freeing a record of many elements takes a while too; the worker does it.
            FAyristirici.start([is = std::move(is)]() mutable { is.reset(); });
            if (!baglanti->Soket || baglanti->Kesildi)
                return;
        }
        for (;;) {
            if (baglanti->Soket->bytesAvailable() > 0) {
                const QByteArray parca = baglanti->Soket->read(kOkumaParcasi);
                okunan += parca.size();
                baglanti->Oturum.VeriEkle(parca);
            }
            QString metin;
            bool reddedildi = false;
            while (baglanti->Oturum.MesajKes(metin, &reddedildi)) {
                if (metin.isEmpty())
                    continue;
                if (!reddedildi && metin.size() > FAyar.maxBufferChars) {
                    // Arrived whole in one piece, past the limit all the same.
                    Gunluk(UzunMesajRed(baglanti->IP));
                    metin.truncate(TMosOturum::kReddedilenBas);
                    reddedildi = true;
                }
                if (!reddedildi && metin.size() > kAyriAyristirma) {
                    Ayristir(baglanti, std::move(metin));
                    return;
                }
                TMosXml xml;
                bool ogeSiniri = false;
                // A refused message's first characters give the identifiers of its NACK.
                xml.ParseMosMessage(reddedildi ? metin + QStringLiteral("</mos>") : metin,
                                    kEnCokOge, &ogeSiniri);
                xml.SunucuKatman = baglanti->Katman;
                if (reddedildi && xml.VeriRoID.isEmpty()) // its main element was cut off
                    xml.VeriRoID = TextBetween(metin, 1, QStringLiteral("<roID>"),
                                               QStringLiteral("</roID>"), true);
                if (reddedildi || ogeSiniri)
                    MesajReddet(*baglanti, xml, ogeSiniri);
                else
                    MesajIsle(*baglanti, xml);
                if (!self || !baglanti->Soket || baglanti->Kesildi)
                    return;
            }
            // Checked after every piece read, so that no connection holds more than a piece
            // past a limit.
            const bool uzun = baglanti->Oturum.SinirAsildi();
            if (uzun
                || (baglanti->Oturum.Tutulan() > 0 && TutulanKarakter() > FAyar.maxHeldChars)) {
                Gunluk(uzun ? UzunMesajRed(baglanti->IP)
                            : QStringLiteral("MOS: Message Refused: %1 (the MOS connections hold "
                                             "more than %2 characters)")
                                  .arg(baglanti->IP)
                                  .arg(FAyar.maxHeldChars));
                baglanti->Oturum.Reddet();
                continue; // what followed the refused message may hold the next one
            }
            if (baglanti->Soket->bytesAvailable() == 0)
                break;
            if (okunan >= kTurBasinaOkuma) {
                // The rest is read in a later turn of the event loop.
                if (!baglanti->Devam) {
                    baglanti->Devam = true;
                    QTimer::singleShot(0, this, [this, soket = baglanti->Soket] {
                        const auto devam = FBaglantilar.find(soket);
                        if (devam == FBaglantilar.end())
                            return;
                        devam.value()->Devam = false;
                        IstemciOku(soket);
                    });
                }
                return;
            }
        }
    } catch (const std::exception &e) {
        if (!self)
            return;
        TeslimBitti();
        Gunluk(QStringLiteral("MOS: Connection Exception: ") + QString::fromLocal8Bit(e.what()));
        BaglantiSil(*baglanti, true);
        return;
    }
    if (baglanti->Kapandi)
        BaglantiSil(*baglanti, false);
}

void TMosYonetim::Ayristir(const std::shared_ptr<Baglanti> &AContext, QString Metin)
{
    // The worker parses into a record of its own and hands it back queued; this connection reads
    // nothing more until then, so its messages keep their order.
    AContext->Ayrisiyor = true;
    AContext->Ayrilan = Metin.size();
    auto is = std::make_shared<Ayrisma>();
    is->Katman = AContext->Katman;
    const QPointer<QTcpSocket> soket = AContext->Soket;
    FAyristirici.start([this, is, soket, metin = std::move(Metin)] {
        is->Sonuc.ParseMosMessage(metin, kEnCokOge, &is->OgeSiniri);
        is->Sonuc.SunucuKatman = is->Katman;
        // Queued to this thread; the destructor waits for every worker first.
        QMetaObject::invokeMethod(
            this,
            [this, is, soket] {
                const auto it = FBaglantilar.find(soket.data());
                if (!soket || it == FBaglantilar.end())
                    return; // the connection ended meanwhile
                it.value()->Ayrisiyor = false;
                it.value()->Ayrisan = is;
                IstemciOku(soket);
            },
            Qt::QueuedConnection);
    });
}

void TMosYonetim::BekleyenleriOku()
{
    const QList<QPointer<QTcpSocket>> bekleyenler = std::exchange(FBekleyenler, {});
    for (const QPointer<QTcpSocket> &soket : bekleyenler) {
        if (soket)
            IstemciOku(soket);
    }
}

void TMosYonetim::MesajIsle(Baglanti &AContext, const TMosXml &MosXml)
{
    if (FAyar.logging && MosXml.VeriTur != QLatin1String("heartbeat") && FGunluk.logMos) {
        // A dump that cannot be written is logged; the message is still acknowledged.
        tessaris::Result<> dumped;
        try {
            dumped = FGunluk.logMos(AContext.IP, MosXml.VeriTur, MosXml.Xml);
        } catch (const std::exception &e) {
            dumped = tessaris::failure(QString::fromLocal8Bit(e.what()));
        }
        if (!dumped)
            Gunluk(QStringLiteral("MOS: Message Log Exception: ") + dumped.error());
    }

    IstemciMesaj_RoAck(AContext, MosXml);
    if (AContext.Kesildi)
        return; // dropped for not reading its acknowledgements

    const QPointer<TMosYonetim> self(this);
    FTeslimde = true;
    Q_EMIT OnMosMesaj(MosXml);
    if (self)
        TeslimBitti();
}

void TMosYonetim::MesajReddet(Baglanti &AContext, const TMosXml &MosXml, bool OgeSiniri)
{
    if (OgeSiniri)
        Gunluk(QStringLiteral("MOS: Message Refused: %1 (more than %2 elements)")
                   .arg(AContext.IP)
                   .arg(kEnCokOge));
    IstemciMesaj_RoAck(AContext, MosXml, QStringLiteral("NACK"));
}

QString TMosYonetim::UzunMesajRed(const QString &IP) const
{
    return QStringLiteral("MOS: Message Refused: %1 (longer than %2 characters)")
        .arg(IP)
        .arg(FAyar.maxBufferChars);
}

qsizetype TMosYonetim::TutulanKarakter() const
{
    qsizetype tutulan = 0;
    for (const std::shared_ptr<Baglanti> &baglanti : FBaglantilar)
        tutulan += baglanti->Oturum.Tutulan() + baglanti->Ayrilan;
    return tutulan;
}

void TMosYonetim::TeslimBitti()
{
    FTeslimde = false;
    if (!FBekleyenler.isEmpty())
        QMetaObject::invokeMethod(this, &TMosYonetim::BekleyenleriOku, Qt::QueuedConnection);
}

void TMosYonetim::IstemciMesaj_RoAck(Baglanti &AContext, const TMosXml &Xml, const QString &Durum)
{
    IstemciMesaj(AContext,
                 QStringLiteral("<mos>\r\n<mosID>") + Xml.VeriMosID
                     + QStringLiteral("</mosID>\r\n<ncsID>") + Xml.VeriNcsID
                     + QStringLiteral("</ncsID>\r\n<messageID>") + Xml.VeriMsgID
                     + QStringLiteral("</messageID>\r\n<roAck>\r\n<roID>") + Xml.VeriRoID
                     + QStringLiteral("</roID>\r\n<roStatus>") + Durum
                     + QStringLiteral("</roStatus>\r\n</roAck>\r\n</mos>"));
}

void TMosYonetim::IstemciMesaj(Baglanti &AContext, const QString &Mesaj)
{
    if (!AContext.Soket || AContext.Soket->state() != QAbstractSocket::ConnectedState)
        return;
    QStringEncoder encoder(QStringConverter::Utf16BE);
    AContext.Soket->write(encoder.encode(Mesaj + QStringLiteral("\r\n")));
    AContext.Soket->flush(); // the reply leaves before the message is applied
    YazmaKontrol(AContext.Anahtar);
}

void TMosYonetim::YazmaKontrol(QTcpSocket *Soket)
{
    const auto it = FBaglantilar.find(Soket);
    if (it == FBaglantilar.end() || !it.value()->Soket)
        return;
    const qint64 bekleyen = it.value()->Soket->bytesToWrite();
    if (bekleyen <= FAyar.maxUnsentBytes)
        return;
    // A peer that stops reading its acknowledgements would have them pile up here without end.
    Gunluk(QStringLiteral("MOS: Connection Exception: %1 does not read its acknowledgements "
                          "(%2 bytes unsent)")
               .arg(it.value()->IP)
               .arg(bekleyen));
    const std::shared_ptr<Baglanti> baglanti = it.value(); // the caller may still hold it
    BaglantiSil(*baglanti, true);
}

int TMosYonetim::BaglantiSayisi(TMosSunucuKatman Katman) const
{
    int sayi = 0;
    for (const std::shared_ptr<Baglanti> &baglanti : FBaglantilar) {
        if (baglanti->Katman == Katman)
            ++sayi;
    }
    return sayi;
}

void TMosYonetim::Gunluk(const QString &Satir) const
{
    // The log writer reports its own failures; the connection goes on without the line.
    if (FGunluk.gunlukYaz)
        (void)FGunluk.gunlukYaz(Satir);
}

void TMosYonetim::BaglantilariKapat()
{
    const auto baglantilar = FBaglantilar.values();
    for (const std::shared_ptr<Baglanti> &baglanti : baglantilar)
        BaglantiSil(*baglanti, true);
    FBekleyenler.clear();
}
