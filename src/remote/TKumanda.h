#pragma once

#include "TKumandaMesaj.h"
#include "framesplitter.h"

#include <QObject>
#include <QSerialPort>

// One serial hand-controller receiver: opens its port read-only at 9600 baud, 8 data bits, no
// parity, 1 stop bit, cuts the received text into frames, decodes each into KumandaMesaj and
// raises OnKumandaOkundu. Main thread: the port, its events and the decoding all live there.
// The program never writes to a receiver.
class TKumanda : public QObject
{
    Q_OBJECT

public:
    explicit TKumanda(QObject *parent = nullptr);
    ~TKumanda() override;

    bool PortAc();
    void PortKapat();
    bool PortAktif() const;
    void SetPortAktif(bool Aktif);

    TKumandaPort KumandaPort; // set before PortAc
    TKumandaTur KumandaTur = ktYok;
    TKumandaMesaj KumandaMesaj;
    quint32 KullaniciZaman = 0; // tick count of the last message that was not information only

Q_SIGNALS:
    void OnKumandaOkundu(TKumanda *Sender);

private:
    void ComNesne_OnRxChar();
    void ComNesne_OnError(QSerialPort::SerialPortError Error);

    QSerialPort *ComNesne;
    remote::FrameSplitter FVeriHavuz;
};
