/*
 * Writes a state snapshot as one string: numbers become rounded integers, the story id is escaped,
 * and the device elements are appended unchanged. The attribute helper copies its value as it is,
 * so free text must go through escapeAttribute first; rounded numbers hold nothing to escape.
 */
#include "statusblock.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Rounded to the nearest integer, halves to the even neighbour; 0 for a value that is no number.
qint64 rounded(double value)
{
    // Infinities take this path too and give 0, not the limit below.
    if (!std::isfinite(value))
        return 0;
    // Stays below 2^63, about 9.22e18, because converting a double beyond the integer's range is
    // undefined.
    constexpr double kLimit = 9.0e18;
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(std::clamp(value, -kLimit, kLimit)));
}

void attribute(QString &out, QLatin1StringView name, const QString &value)
{
    out += u' ';
    out += name;
    out += QLatin1StringView("=\"");
    out += value;
    out += u'"';
}

} // namespace

QString escapeAttribute(const QString &value)
{
    QString out;
    out.reserve(value.size());
    // Each source character is looked at once, so the ampersand of a reference just written is not
    // escaped again.
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'&':
            out += QLatin1StringView("&amp;");
            break;
        case u'<':
            out += QLatin1StringView("&lt;");
            break;
        case u'"':
            out += QLatin1StringView("&quot;");
            break;
        // An XML parser reads a raw line break in an attribute as a space; a reference keeps it.
        case u'\r':
            out += QLatin1StringView("&#13;");
            break;
        case u'\n':
            out += QLatin1StringView("&#10;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString statusBlock(const StatusSnapshot &status)
{
    QString out;
    // A size hint only; a longer result still grows.
    out.reserve(256 + status.deviceElements.size());
    out += QLatin1StringView("<QUILLON>\r<DURUM");
    attribute(out, QLatin1StringView("PrompterHiz"), QString::number(rounded(status.speed)));
    attribute(out, QLatin1StringView("PrompterKonumOran"),
              QString::number(rounded(status.positionPercent)));
    attribute(out, QLatin1StringView("PrompterAktifHaber"), escapeAttribute(status.activeStory));
    attribute(out, QLatin1StringView("YayinCerceveYuk"),
              QString::number(rounded(status.frameHeight)));
    attribute(out, QLatin1StringView("YayinKayanYuk"),
              QString::number(rounded(status.blockHeight)));
    attribute(out, QLatin1StringView("YayinKayanKonum"),
              QString::number(rounded(status.scrollOffset)));
    out += QLatin1StringView(" />");
    out += status.deviceElements;
    out += QLatin1StringView("</QUILLON>");
    return out;
}

} // namespace engine
