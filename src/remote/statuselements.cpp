/*
 * Turns the manager's three device lists into the elements of the status text. statusElements
 * walks the lists in a fixed order and appends to one string; the attribute overloads write the
 * name and quoted value, and text passes through escaped on its way in. Nothing is kept between
 * calls, so the result shows the lists as they stand at that moment.
 */
#include "statuselements.h"

#include "TKumandaYonetim.h"

namespace remote {

namespace {

// Works in one pass over the input, so the & of an entity just written is not escaped again: A&B<
// becomes A&amp;B&lt;. A > stays as it is, because it cannot end a quoted value.
QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        // A raw CR would look like the one that follows an element, and XML parsers turn raw line
        // breaks in attributes into spaces.
        case u'\r':
            out += QLatin1String("&#13;");
            break;
        case u'\n':
            out += QLatin1String("&#10;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

void attribute(QString &out, QLatin1String name, const QString &value)
{
    out += u' ';
    out += name;
    out += QLatin1String("=\"");
    out += escaped(value);
    out += u'"';
}

void attribute(QString &out, QLatin1String name, qint64 value)
{
    attribute(out, name, QString::number(value));
}

} // namespace

QString statusElements(const TKumandaYonetim &manager, quint32 now)
{
    QString out;
    // The pointers in this list are followed directly, so none may be null.
    for (const TKumanda *kumanda : manager.ListeKumandalar) {
        const TKumandaMesaj &m = kumanda->KumandaMesaj;
        out += QLatin1String("<KUMANDA");
        attribute(out, QLatin1String("Tip"), m.CihazTip);
        attribute(out, QLatin1String("TurAd"), m.CihazTurAd);
        attribute(out, QLatin1String("Model"), m.CihazModel);
        attribute(out, QLatin1String("Seri"), m.CihazSeri);
        // The same now serves the whole block, so receivers and handsets are judged at one moment.
        attribute(out, QLatin1String("Durum"), DeviceActivityState(kumanda->KullaniciZaman, now));
        out += QLatin1String(" />\r");
    }
    for (const TKumandaCihaz &c : manager.ListeElcikler) {
        out += QLatin1String("<KUMANDAELCIK");
        attribute(out, QLatin1String("Tip"), c.CihazTip);
        attribute(out, QLatin1String("TurAd"), c.TurAd);
        attribute(out, QLatin1String("Model"), c.Model);
        attribute(out, QLatin1String("Seri"), c.Seri);
        attribute(out, QLatin1String("Pil"), c.Pil);
        attribute(out, QLatin1String("Mesafe"), c.Mesafe);
        attribute(out, QLatin1String("Durum"), DeviceActivityState(c.ElcikZaman, now));
        out += QLatin1String("/>\r");
    }
    // Pil, Mesafe and Durum are left out here: usbEntry in udevdevices.cpp sets the fields behind
    // them to 0.
    for (const TKumandaCihaz &c : manager.ListeUSB) {
        out += QLatin1String("<KUMANDAUSB");
        attribute(out, QLatin1String("Tip"), c.CihazTip);
        attribute(out, QLatin1String("TurAd"), c.TurAd);
        attribute(out, QLatin1String("Model"), c.Model);
        attribute(out, QLatin1String("Seri"), c.Seri);
        out += QLatin1String("/>\r");
    }
    return out;
}

} // namespace remote
