/*
 * Extracts values from the DURUM element of a frame body by searching for delimiters, without an
 * XML parser. durumElement cuts out the element and durumAttribute one value from it; readStatus
 * and readSpeed build on both. They treat bad numbers differently: readStatus gets 0 from
 * leadingInteger, while readSpeed returns no value.
 */
#include "statusframe.h"

#include <tessaris/GenelYardimci.h>

#include <algorithm>
#include <limits>

namespace studio {

QString durumElement(const QString &body)
{
    return TextBetween(body, 1, QStringLiteral("<DURUM "), QStringLiteral("/>"), false);
}

QString durumAttribute(const QString &element, const QString &name)
{
    // The leading blank makes the whole name match: ' Hiz="' is not found inside 'PrompterHiz="'.
    const QString start = u' ' + name + QStringLiteral("=\"");
    return HtmlUnescape(TextBetween(element, 1, start, QStringLiteral("\""), true).trimmed());
}

int leadingInteger(const QString &text)
{
    qsizetype end = 0;
    if (end < text.size() && (text[end] == u'-' || text[end] == u'+'))
        ++end;
    const qsizetype digits = end;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9')
        ++end;
    // No digits, as in "", "abc" or a lone "-".
    if (end == digits)
        return 0;
    bool ok = false;
    const qlonglong value = QStringView(text).left(end).toLongLong(&ok);
    if (!ok) // more digits than a 64-bit number holds
        return text[0] == u'-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
    // "-12abc" gives -12, and "3000000000" fits 64 bits but is clamped to 2147483647.
    return int(std::clamp<qlonglong>(value, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

TEngineDurum readStatus(const QString &body)
{
    const QString d = durumElement(body);
    TEngineDurum durum;
    if (d.isEmpty())
        return durum;
    durum.PrompterHiz = leadingInteger(durumAttribute(d, QStringLiteral("PrompterHiz")));
    durum.PrompterKonumYuzde
        = leadingInteger(durumAttribute(d, QStringLiteral("PrompterKonumOran")));
    durum.PrompterAktifHaber = durumAttribute(d, QStringLiteral("PrompterAktifHaber"));
    durum.YayinCerceveYuk = leadingInteger(durumAttribute(d, QStringLiteral("YayinCerceveYuk")));
    durum.YayinKayanYuk = leadingInteger(durumAttribute(d, QStringLiteral("YayinKayanYuk")));
    durum.YayinKayanKonum = leadingInteger(durumAttribute(d, QStringLiteral("YayinKayanKonum")));
    return durum;
}

std::optional<int> readSpeed(const QString &body)
{
    const QString d = durumElement(body);
    if (d.isEmpty())
        return std::nullopt;
    bool ok = false;
    // Stricter than leadingInteger: "12x" gives no value here, not 12.
    const int hiz = durumAttribute(d, QStringLiteral("Hiz")).toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return hiz;
}

} // namespace studio
