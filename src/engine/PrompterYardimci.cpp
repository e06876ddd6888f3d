/*
 * Sets one combo entry's text colour through its foreground role, and finds an address by stopping
 * at the first IPv4 one that is not loopback.
 */
#include "PrompterYardimci.h"

#include <QColor>
#include <QComboBox>
#include <QHostAddress>
#include <QNetworkInterface>

void ComboItemColor(QComboBox *Combo, int Index, QRgb Color)
{
    Combo->setItemData(Index, QColor::fromRgba(Color), Qt::ForegroundRole);
}

QString LocalIPAddress()
{
    QString loopback;
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        if (!address.isLoopback())
            return address.toString();
        // Keeps only the first loopback address, as a fallback while the search goes on.
        if (loopback.isEmpty())
            loopback = address.toString();
    }
    return loopback;
}
