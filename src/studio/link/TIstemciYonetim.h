#pragma once

// The studio's end of the engine link: one TCP connection to one engine, the command lines the
// studio writes and the frames the engine sends back. The socket is event-driven on the thread
// that owns this object (the studio's main thread): received bytes go through the frame cutter
// as they arrive and every whole frame is raised at once as OnMesajGeldi, so the window's
// handlers run on the main thread without any hand-over.

#include "framecutter.h"

#include <QObject>
#include <QString>
#include <QTcpSocket>

class TIstemciYonetim : public QObject
{
    Q_OBJECT

public:
    // How long a connect may take before it counts as failed.
    static constexpr int kBaglanmaSureMs = 3000;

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
    // One whole frame from the engine, in arrival order.
    void OnMesajGeldi(const QString &Komut, const QString &Param, const QString &Mesaj);
    void OnBaglandi();
    void OnBaglantiKesildi();

private:
    void IstemciConnected();
    void IstemciDisconnected();
    // Takes what has arrived and raises every frame it completes.
    void IstemciKanalNesneRun();
    void DoMesajGeldi(const QString &Komut, const QString &Param, const QString &Mesaj);

    studio::FrameCutter FMesajHavuz;
    QTcpSocket FIstemci;
    QString FHost;
    quint16 FPort = 0;
    bool FOkuyor = false; // frames are being handled
};
