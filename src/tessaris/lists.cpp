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
    for (qsizetype i = 0; i < List.size(); ++i) {
        if (Contains ? List[i].contains(Text) : equalsIgnoringAsciiCase(List[i], Text))
            return int(i);
    }
    return -1;
}
