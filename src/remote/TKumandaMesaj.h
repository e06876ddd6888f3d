#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// The records of the hand-controller messages: what a receiver reports about itself and about the
// handset that sent a message, and the activity class the status report shows for each device.
// Plain values: copied freely between threads.

enum TKumandaTur {
    ktYok,
    ktJog,
    ktRfAlici,
    ktRfElcik,
    ktBtElcik,
    ktAyakPedal,
    ktPen,
    ktJogContour,
};

// One receiver port found by the device scan. Port is the device node (/dev/ttyACM0), Baslik a
// caption for people, PnpDeviceID the device's sysfs path.
struct TKumandaPort
{
    QString Port;
    QString Baslik;
    QString PnpDeviceID;

    bool operator==(const TKumandaPort &) const = default;
};

// One handset seen through a receiver; also one USB controller of the device scan.
struct TKumandaCihaz
{
    quint32 ElcikZaman = 0; // tick count of the last message that named it; 0 = never
    TKumandaTur Tur = ktYok;
    QString TurAd;
    QString Model;
    QString Seri;
    qint32 Pil = 0;
    qint32 Mesafe = 0;
    QString CihazTip;

    bool operator==(const TKumandaCihaz &) const = default;
};

// The last decoded message of a receiver.
struct TKumandaMesaj
{
    quint32 Zaman = 0;
    QString VeriTur;
    QString CihazTurAd;
    TKumandaTur CihazTur = ktYok;
    QString CihazModel;
    QString CihazSeri;
    QString CihazTip;
    TKumandaCihaz Elcik;
    bool HizVeriMevcut = false;
    qint32 Hiz = 0;
    qint32 HizFark = 0;
    bool TusYukari = false;
    bool TusAsagi = false;
    bool TusSola = false;
    bool TusSaga = false;
    bool TusPot = false;
    bool TuslarBasili = false;

    bool operator==(const TKumandaMesaj &) const = default;
};

// Milliseconds since the machine started, wrapping at 2^32 (the stamps of the records above).
quint32 KumandaTickCount();

// Activity class of a device from the tick count of its last message: 2 when it is under 2 s old,
// 1 under 20 s, 0 when older or never (stamp 0). Ages are taken modulo 2^32, so a stamp from
// before the tick count wrapped still ages correctly.
quint8 DeviceActivityState(quint32 Stamp);
quint8 DeviceActivityState(quint32 Stamp, quint32 Now);

// Kind of a device from its type code (exact, case-sensitive), and the display text of the kind in
// the user's language (empty for codes without one).
TKumandaTur KindFromTypeCode(const QString &Code);
QString KindDisplayName(const QString &Code);

// Decodes one frame body (Name=Value lines) into Mesaj, as taken at tick count Zaman.
// KullaniciZaman is the receiver's stamp of its last message that was not information only. Fields
// a message kind leaves alone keep their previous values, so Mesaj is the receiver's last message.
// Pure: no port, no event; any text is safe to pass.
void ParseMessage(const QString &Body, quint32 Zaman, TKumandaMesaj &Mesaj,
                  quint32 &KullaniciZaman);
