#include "lists.h"

namespace {

QChar asciiLower(QChar c)
{
    return (c >= u'A' && c <= u'Z') ? QChar(c.unicode() + ('a' - 'A')) : c;
}

bool equalsIgnoringAsciiCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

} // namespace

int ListIndexOfText(const QStringList &List, const QString &Text, bool Contains)
{
    // An empty text is contained in no item, as a substring search that finds nothing.
    if (Contains && Text.isEmpty())
        return -1;
    for (qsizetype i = 0; i < List.size(); ++i) {
        if (Contains ? List[i].contains(Text) : equalsIgnoringAsciiCase(List[i], Text))
            return int(i);
    }
    return -1;
}
