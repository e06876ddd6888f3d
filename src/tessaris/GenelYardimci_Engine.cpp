/*
 * Converts and checks loosely typed input such as number texts, lists, variants and addresses,
 * answering bad input with a default, an empty text, false or -1. IsValidIPv4 builds on
 * DigitsToInt and on the general SplitText, so a change to either one's rules changes which
 * addresses pass.
 */
#include "GenelYardimci_Engine.h"

#include "GenelYardimci.h"

#include <QSequentialIterable>

int DigitsToInt(const QString &Text, int Default)
{
    if (Text.isEmpty())
        return Default;
    // toInt alone would also accept a sign and surrounding blanks, as in " +5"; the digit test
    // rules these out and leaves overflow for toInt to report.
    for (const QChar c : Text) {
        if (c < u'0' || c > u'9')
            return Default;
    }
    bool ok = false;
    const int value = Text.toInt(&ok, 10);
    return ok ? value : Default;
}

void SplitToStringList(QStringList &List, const QString &Text, QChar Delimiter, bool TrimParts)
{
    if (Text.isEmpty())
        return;
    List.clear();
    const QStringList parts = Text.split(Delimiter, Qt::KeepEmptyParts);
    for (const QString &part : parts)
        List.append(TrimParts ? part.trimmed() : part);
}

QString VariantToText(const QVariant &Value)
{
    if (!Value.isValid() || Value.isNull())
        return {};
    const int type = Value.metaType().id();
    // Text and bytes are viewable as sequences too, but they are values, not arrays.
    if (type != QMetaType::QString && type != QMetaType::QByteArray
        && Value.canView<QSequentialIterable>())
        return {};
    return Value.toString();
}

int InRangeOrDefault(int Value, int Lo, int Hi, int Default)
{
    return (Lo <= Value && Value <= Hi) ? Value : Default;
}

bool IsValidIPv4(const QString &Text)
{
    const QString text = Text.trimmed();
    if (text.isEmpty())
        return false;
    TMetinDizi parts;
    if (SplitText(text, QStringLiteral("."), parts) != 4)
        return false;
    for (const QString &part : parts) {
        // The default -1 lies outside 0..255, so an empty or non-numeric part, as in "1..2.3",
        // fails the range test below.
        const int value = DigitsToInt(part.trimmed(), -1);
        if (value < 0 || value > 255)
            return false;
    }
    return true;
}

int IndexOfContaining(const QStringList &List, const QString &Text)
{
    if (Text.isEmpty())
        return -1;
    for (qsizetype i = 0; i < List.size(); ++i) {
        if (List[i].contains(Text, Qt::CaseSensitive))
            return int(i);
    }
    return -1;
}
