#pragma once

// The studio's end of the engine link: one TCP connection to one engine, the command lines the
// studio writes and the frames the engine sends back. The socket is event-driven on the thread
// that owns this object (the studio's main thread): received bytes go through the frame cutter
// and every whole frame is raised as OnMesajGeldi, in order, so the window's handlers run on the
// main thread without any hand-over.
//
// What an engine sends is held within a bound: the socket keeps at most kOkumaTamponu bytes
// unread (the engine waits for the rest), the cutter holds one frame of at most
// FrameCutter::kLargestFrame bytes, and a frame longer than that drops the link (OnBaglantiDustu
// says why) and frees what was held. Frames are handled for at most kTurSuresiMs per turn of the
// event loop; the rest waits in the socket for the next turn, so a flood of frames never holds up
// the window.

#include "framecutter.h"

#include <QObject>
#include <QQueue>
#include <QString>
#include <QTcpSocket>

class TIstemciYonetim : public QObject
{
    Q_OBJECT

public:
    // How long a connect may take before it counts as failed.
    static constexpr int kBaglanmaSureMs = 3000;
    // Bytes the socket holds unread.
    static constexpr qint64 kOkumaTamponu = 1024 * 1024;
    // Bytes taken from the socket at a time, so that the time budget is checked between pieces.
    static constexpr qint64 kOkumaParcasi = 256 * 1024;
    // Time the frames may take in one turn of the event loop.
    static constexpr int kTurSuresiMs = 8;

    explicit TIstemciYonetim(QObject *parent = nullptr);
    // Stops reading and notifying first, then closes the connection: nothing reaches the
    // window after it began to go away.
    ~TIstemciYonetim() override;

    // Connects to Host:Port and waits until the connection is made or has failed (at most
    // kBaglanmaSureMs); true when connected. An open connection is closed first.
    bool Baglan(const QString &Host, quint16 Port);
    // Closes the connection (OnBaglantiKesildi follows when it was open).
    void BaglantiKes();
    bool Bagli() const;
    // The host and port of the last connect.
    QString Host() const { return FHost; }
    quint16 Port() const { return FPort; }

    // Writes Komut + " " + Par1 + " " + Par2 + CR LF as UTF-8 in one write; false when not
    // connected or when the write failed (nothing of the line stays queued then). Line breaks
    // inside a part become blanks, so one part can never carry a second command.
    bool KomutGonder(const QString &Komut, const QString &Par1, const QString &Par2);

    // The bytes of an incomplete frame kept for the next read.
    const QByteArray &MesajHavuz() const { return FMesajHavuz.pending(); }

Q_SIGNALS:
    // One whole frame from the engine, in arrival order; Mesaj is its body's UTF-8 bytes.
    void OnMesajGeldi(const QString &Komut, const QString &Param, const QByteArray &Mesaj);
    void OnBaglandi();
    void OnBaglantiKesildi();
    // The link is dropped here because the engine broke the protocol (Neden says how, in a line
    // for the log and the status bar); OnBaglantiKesildi follows.
    void OnBaglantiDustu(const QString &Neden);

private:
    void IstemciConnected();
    void IstemciDisconnected();
    // Takes what has arrived and raises the frames it completes, for at most kTurSuresiMs; what
    // is left is taken in a later turn of the event loop.
    void IstemciKanalNesneRun();
    void DoMesajGeldi(const QString &Komut, const QString &Param, const QByteArray &Mesaj);
    void SonrakiTur();
    void CerceveSiniriAsildi();

    studio::FrameCutter FMesajHavuz;
    QQueue<studio::EngineFrame> FCerceveler; // cut from the last piece read, not yet raised
    QTcpSocket FIstemci;
    QString FHost;
    quint16 FPort = 0;
    bool FOkuyor = false; // frames are being handled
    bool FTurBekliyor = false; // a later turn is asked for
};
