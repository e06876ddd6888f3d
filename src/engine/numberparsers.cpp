/*
 * Turns decimal text into integers through one range-checked parser, parseDecimal, which takes an
 * optional sign followed by ASCII digits and nothing else. The callers differ in trimming and in
 * what a failure yields: strictInt returns an error, the other two their fallback.
 */
#include "numberparsers.h"

#include <limits>

namespace engine {

namespace {

// Sign and digits within [min, max]; false for anything else.
bool parseDecimal(QStringView text, qint64 min, qint64 max, qint64 &value)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    if (at == text.size())
        return false;
    // Accumulated as a negative number, whose range reaches one further than the positive one.
    qint64 result = 0;
    const qint64 limit = negative ? min : -max;
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return false;
        const int digit = c - u'0';
        // Both checks run before the arithmetic they guard, so qint64 cannot overflow. For int,
        // -2147483648 passes: from -214748364 the digit 8 first gives -2147483640, exactly limit +
        // 8; a 9 fails, as does the 8 without the minus sign.
        if (result < limit / 10)
            return false;
        result *= 10;
        if (result < limit + digit)
            return false;
        result -= digit;
    }
    value = negative ? result : -result;
    return true;
}

// The view points into text, so text must outlive it. Everything up to U+0020 goes, control
// characters included; a no-break space stays.
QStringView trimmedView(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return QStringView(text).mid(begin, end - begin);
}

} // namespace

tessaris::Result<int> strictInt(const QString &text)
{
    qint64 value = 0;
    if (!parseDecimal(text, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                      value))
        return tessaris::failure(
            QStringLiteral("\"%1\" is not a valid integer value.").arg(text.left(40)));
    return int(value);
}

int trimmedInt(const QString &text, int fallback)
{
    qint64 value = 0;
    return parseDecimal(trimmedView(text), std::numeric_limits<int>::min(),
                        std::numeric_limits<int>::max(), value)
        ? int(value)
        : fallback;
}

// Surrounding spaces count as a failure here: " 5" gives the fallback.
qint64 untrimmedInt64(const QString &text, qint64 fallback)
{
    qint64 value = 0;
    return parseDecimal(text, std::numeric_limits<qint64>::min(),
                        std::numeric_limits<qint64>::max(), value)
        ? value
        : fallback;
}

} // namespace engine
