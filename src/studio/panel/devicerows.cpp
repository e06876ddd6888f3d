/*
 * Cuts self-closing elements out of the status text by plain string search and turns each into a
 * row of strings. deviceRows runs collect once per element name, and the three runs share one row
 * budget, so earlier kinds can use up the room of later ones. Each block then goes through
 * attributeValue, which hands the raw value to unescaped. No state is kept between calls.
 */
#include "devicerows.h"

namespace panel {

namespace {

QString unescaped(const QString &value)
{
    if (!value.contains(QLatin1Char('&')))
        return value;
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        // The name reaches to the next ';', however far away. In "a & b;" it is " b", which is
        // unknown, so only the '&' is copied and the scan goes on right behind it.
        const qsizetype end = value.at(i) == QLatin1Char('&') ? value.indexOf(u';', i) : -1;
        if (end < 0) {
            out += value.at(i);
            continue;
        }
        const QStringView name = QStringView(value).mid(i + 1, end - i - 1);
        char32_t code = 0;
        if (name == u"amp")
            code = '&';
        else if (name == u"lt")
            code = '<';
        else if (name == u"gt")
            code = '>';
        else if (name == u"quot")
            code = '"';
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint number = name.startsWith(u"#x") ? name.mid(2).toUInt(&ok, 16)
                                                       : name.mid(1).toUInt(&ok, 10);
            // Zero, surrogates and numbers above 0x10FFFF are no characters. They leave code at 0,
            // and the reference stays in the text as written.
            if (ok && number > 0 && number <= 0x10FFFF && (number < 0xD800 || number > 0xDFFF))
                code = number;
        }
        if (code == 0) {
            out += value.at(i);
            continue;
        }
        out += QString::fromUcs4(&code, 1);
        // The loop's increment then steps over the ';'. Decoded text is not scanned again, so
        // "&amp;lt;" becomes "&lt;" and not "<".
        i = end;
    }
    return out;
}

// Every block from Start to the next "/>", both included, until Blocks holds Limit blocks; false
// when a block was left out.
bool collect(const QString &body, const QString &start, QStringList &blocks, qsizetype limit)
{
    qsizetype from = 0;
    while ((from = body.indexOf(start, from)) >= 0) {
        const qsizetype end = body.indexOf(QLatin1String("/>"), from + start.size());
        if (end < 0)
            return true;
        // Tested only once a further complete block is found, so exactly limit blocks still give
        // true, while a limit of 0 gives false as soon as one block exists.
        if (blocks.size() >= limit)
            return false;
        blocks << body.mid(from, end + 2 - from);
        from = end + 2;
    }
    return true;
}

} // namespace

QString attributeValue(const QString &element, const QString &name)
{
    // The leading blank keeps the name from matching the tail of a longer attribute name.
    const QString key = QLatin1Char(' ') + name + QLatin1String("=\"");
    const qsizetype start = element.indexOf(key);
    if (start < 0)
        return {};
    const qsizetype from = start + key.size();
    const qsizetype end = element.indexOf(QLatin1Char('"'), from);
    if (end < 0)
        return {};
    // Trimming comes before decoding, so a blank written as a character reference survives at
    // either end.
    return unescaped(element.mid(from, end - from).trimmed());
}

QList<DeviceRow> deviceRows(const QString &statusBody, bool *more)
{
    QStringList receivers, handsets, usb;
    qsizetype left = kMaxDeviceRows;
    // The blank that ends the search text keeps "<KUMANDA " from matching the two longer element
    // names. With 250 receivers, 6 handsets still fit; a seventh sets more, and USB blocks then
    // get a limit of 0.
    bool all = collect(statusBody, QStringLiteral("<KUMANDA "), receivers, left);
    left -= receivers.size();
    all = collect(statusBody, QStringLiteral("<KUMANDAELCIK "), handsets, left) && all;
    left -= handsets.size();
    all = collect(statusBody, QStringLiteral("<KUMANDAUSB "), usb, left) && all;
    if (more)
        *more = !all;
    QList<DeviceRow> rows;
    const auto add = [&rows](const QStringList &blocks, bool handset) {
        for (const QString &block : blocks) {
            DeviceRow row;
            row.tip = attributeValue(block, QStringLiteral("Tip"));
            row.model = attributeValue(block, QStringLiteral("Model"));
            row.durum = attributeValue(block, QStringLiteral("Durum"));
            if (handset) {
                row.mesafe = attributeValue(block, QStringLiteral("Mesafe"));
                row.pil = attributeValue(block, QStringLiteral("Pil"));
            }
            rows << row;
        }
    };
    add(receivers, false);
    add(handsets, true);
    add(usb, false);
    return rows;
}

int cellNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace panel
