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
};

// The trimmed value of attribute Name in an element's text (the text after a blank, Name, "=" and a
// double quote, up to the next double quote), with the engine's character references (&amp;
// &lt; &gt; &quot; &#N;) read back; empty when the attribute is missing.
QString attributeValue(const QString &element, const QString &name);

// The rows of a status block; none when it holds no device elements.
QList<DeviceRow> deviceRows(const QString &statusBody);

// A cell's number: its trimmed text as a decimal integer, 0 when it is not one.
int cellNumber(const QString &text);

} // namespace panel
