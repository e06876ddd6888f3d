#pragma once

// The studio's MOS device side: two TCP servers (the lower and the upper port) that take MOS
// messages from newsroom systems, answer each with a roAck at once and hand the parsed message
// to OnMosMesaj. Everything runs on the thread that owns the manager (the main thread): sockets
// are event driven, so a message is acknowledged before the studio applies it, the messages of
// one connection are applied in the order received and one at a time, and closing the program
// cannot leave a connection waiting on a hand-off. Only a long message is parsed on a worker
// thread, its connection waiting meanwhile; reading, cutting and parsing take time in proportion
// to what a peer sends, a few connections per port are kept, and a peer that stops reading its
// acknowledgements is dropped. What peers make the studio hold is bounded: a message longer than
// the message limit, one that would take the characters held across all connections past their
// budget, or one of more than kEnCokOge top-level elements is refused: it is answered with a
// NACK, logged and not handed on, and its connection goes on.

#include "TMosOturum.h"
#include "TMosXml.h"
#include "mossettings.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <memory>

class QTcpServer;
class QTcpSocket;

class TMosYonetim : public QObject
{
    Q_OBJECT

public:
    explicit TMosYonetim(const newsroom::MosSettings &Ayar, newsroom::MosLog Gunluk,
                         QObject *parent = nullptr);
    ~TMosYonetim() override;

    // Whether the lower-port server listens.
    bool SunucuAktif() const;
    // Starts the lower, then the upper server; a start error (a port in use) leaves the servers
    // as far as they got and is logged. Stopping closes every connection.
    void SetSunucuAktif(bool Aktif);
    // New settings; ports and the listen address take effect at the next start.
    void SetAyar(const newsroom::MosSettings &Ayar);
    // The port a server listens on (0 while stopped).
    quint16 SunucuPort(TMosSunucuKatman Katman) const;

    // Connections each port keeps at once; later ones are refused (and logged) until one ends.
    static constexpr int kBaglantiSiniri = 16;
    // Top-level elements a message may have (a real one has a handful).
    static constexpr qsizetype kEnCokOge = 10000;

Q_SIGNALS:
    // One received message, already acknowledged; emitted once per message, in order.
    void OnMosMesaj(const TMosXml &MosXml);

private:
    // One message parsed on a worker thread.
    struct Ayrisma
    {
        TMosSunucuKatman Katman = skLower;
        TMosXml Sonuc;
        bool OgeSiniri = false; // it has more elements than a message may have
    };

    struct Baglanti
    {
        QTcpSocket *Anahtar; // the key in FBaglantilar, also once the socket is gone
        QPointer<QTcpSocket> Soket;
        TMosSunucuKatman Katman;
        QString IP;
        TMosOturum Oturum;
        bool Kapandi = false; // the peer closed; what it sent before is still handed on
        bool Kesildi = false; // closed here; nothing more is handed on
        bool Devam = false; // data left for a later turn of the event loop
        bool Ayrisiyor = false; // a message of this connection is parsed on a worker thread
        std::shared_ptr<Ayrisma> Ayrisan {}; // that message, parsed, waiting to be handed on
        qsizetype Ayrilan = 0; // characters of that message, until it is handed on
    };

    void YeniBaglanti(TMosSunucuKatman Katman);
    void BaglantiKapandi(QTcpSocket *Soket);
    void BaglantiSil(Baglanti &AContext, bool Kes);
    void IstemciOku(QTcpSocket *Soket);
    void BekleyenleriOku();
    void Ayristir(const std::shared_ptr<Baglanti> &AContext, QString Metin);
    void TeslimBitti();
    void MesajIsle(Baglanti &AContext, const TMosXml &MosXml);
    // Answers a refused message with a NACK; nothing is handed on.
    void MesajReddet(Baglanti &AContext, const TMosXml &MosXml, bool OgeSiniri);
    // The log line of a message refused for its length.
    QString UzunMesajRed(const QString &IP) const;
    // Characters of messages held across all connections.
    qsizetype TutulanKarakter() const;
    void IstemciMesaj_RoAck(Baglanti &AContext, const TMosXml &Xml,
                            const QString &Durum = QStringLiteral("OK"));
    void IstemciMesaj(Baglanti &AContext, const QString &Mesaj);
    void YazmaKontrol(QTcpSocket *Soket);
    int BaglantiSayisi(TMosSunucuKatman Katman) const;
    void Gunluk(const QString &Satir) const;
    void BaglantilariKapat();

    newsroom::MosSettings FAyar;
    newsroom::MosLog FGunluk;
    QTcpServer *SunucuL;
    QTcpServer *SunucuU;
    QHash<QTcpSocket *, std::shared_ptr<Baglanti>> FBaglantilar;
    bool FTeslimde = false; // inside OnMosMesaj
    QList<QPointer<QTcpSocket>> FBekleyenler; // data arrived while inside OnMosMesaj
    QThreadPool FAyristirici; // parses long messages; declared last, so it ends first
};
