#pragma once

// The device list's rows from the engine's status block: one row per serial receiver
// (KUMANDA), then per handset (KUMANDAELCIK), then per USB controller (KUMANDAUSB), in that
// order. Pure functions; any thread.

#include <QList>
#include <QString>

namespace panel {

struct DeviceRow
{
    QString tip; // display name of the device kind
    QString model;
    QString durum; // activity class: 2, 1 or 0; empty for USB controllers
    QString mesafe; // handsets only: distance class -1..3
    QString pil; // handsets only: battery in percent -1..100

    bool operator==(const DeviceRow &) const = default;
};

// The trimmed value of attribute Name in an element's text (the text after a blank, Name, "=" and a
// double quote, up to the next double quote), with the engine's character references (&amp;
// &lt; &gt; &quot; &#N;) read back; empty when the attribute is missing.
QString attributeValue(const QString &element, const QString &name);

// The most rows the device list shows; an engine may report any number of devices.
inline constexpr qsizetype kMaxDeviceRows = 256;

// The rows of a status block, at most kMaxDeviceRows (the first ones in the order above); none
// when it holds no device elements. More, when given, tells whether rows were left out.
QList<DeviceRow> deviceRows(const QString &statusBody, bool *more = nullptr);

// A cell's number: its trimmed text as a decimal integer, 0 when it is not one.
int cellNumber(const QString &text);

} // namespace panel
