#include "TKumanda.h"

#include <common/TProYardimci_Gunluk.h>

#include <QMetaMethod>
#include <QPointer>

TKumanda::TKumanda(QObject *parent)
    : QObject(parent)
    , ComNesne(new QSerialPort(this))
{
    connect(ComNesne, &QSerialPort::readyRead, this, &TKumanda::ComNesne_OnRxChar);
    connect(ComNesne, &QSerialPort::errorOccurred, this, &TKumanda::ComNesne_OnError);
}

TKumanda::~TKumanda()
{
    PortKapat();
}

bool TKumanda::PortAc()
{
    ComNesne->setPortName(KumandaPort.Port);
    ComNesne->setBaudRate(QSerialPort::Baud9600);
    ComNesne->setDataBits(QSerialPort::Data8);
    ComNesne->setStopBits(QSerialPort::OneStop);
    ComNesne->setParity(QSerialPort::NoParity);
    ComNesne->setFlowControl(QSerialPort::NoFlowControl);
    ComNesne->open(QIODevice::ReadOnly); // a failure is logged by ComNesne_OnError
    return ComNesne->isOpen();
}

void TKumanda::PortKapat()
{
    if (ComNesne->isOpen())
        ComNesne->close();
}

bool TKumanda::PortAktif() const
{
    return ComNesne->isOpen();
}

void TKumanda::SetPortAktif(bool Aktif)
{
    if (Aktif)
        PortAc();
    else
        PortKapat();
}

void TKumanda::ComNesne_OnRxChar()
{
    // Until someone listens the bytes stay in the port.
    if (!isSignalConnected(QMetaMethod::fromSignal(&TKumanda::OnKumandaOkundu)))
        return;
    const QByteArray data = ComNesne->readAll();
    if (data.isEmpty())
        return;
    const QPointer<TKumanda> self(this); // a handler may free this receiver (a rescan)
    for (const QByteArray &body : FVeriHavuz.append(data)) {
        // The receivers send text in a single-byte code page; Latin-1 maps every byte.
        ParseMessage(QString::fromLatin1(body), KumandaTickCount(), KumandaMesaj, KullaniciZaman);
        Q_EMIT OnKumandaOkundu(this);
        if (!self)
            return;
    }
}

void TKumanda::ComNesne_OnError(QSerialPort::SerialPortError Error)
{
    if (Error == QSerialPort::NoError)
        return;
    TProYardimci::GunlukYaz(QStringLiteral("Comm Error (%1) :%2")
                                .arg(QString::number(int(Error)), ComNesne->errorString()));
    // A port that fails to read (a device pulled out, a hung-up line) would report the same error
    // again at once, for ever: it is closed, and the rescan that follows the removal notice
    // decides what happens next.
    if (Error == QSerialPort::ResourceError || Error == QSerialPort::ReadError)
        PortKapat();
}
