/*
 * Stateless rules for the editor's word count, header titles, font sizes, line gaps, colours and
 * zoom; each result depends only on the arguments and fixed values.
 */
#include "editorrules.h"

#include <tessaris/display.h>

#include <QtGlobal>

namespace studio {

TextCount countText(const QString &text)
{
    TextCount count;
    bool inWord = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Up to 191 only ASCII digits and letters count, so "don't" gives two words and four
        // letters.
        const bool separator
            = u <= 47 || (u >= 58 && u <= 64) || (u >= 91 && u <= 96) || (u >= 123 && u <= 191);
        if (separator) {
            inWord = false;
            continue;
        }
        ++count.letters;
        if (!inWord)
            ++count.words;
        inWord = true;
    }
    return count;
}

QString headerTitle(const QString &selection)
{
    QString t = selection.trimmed();
    // Only a missing brace is added: "News" becomes "{News }", an empty selection "{ }".
    if (!t.startsWith(u'{'))
        t.prepend(u'{');
    if (!t.endsWith(u'}'))
        t.append(QStringLiteral(" }"));
    return t;
}

const QList<int> &fontSizes()
{
    // Keep this ascending: fontSizeFromText uses the first and last entries as its limits.
    static const QList<int> sizes {10, 12, 15,  20,  25,  30,  35,  40,  45,  50,  60, 70,
                                   80, 90, 100, 120, 140, 160, 180, 200, 220, 250, 300};
    return sizes;
}

int fontSizeFromText(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // Unreadable text becomes 0 and so 10; 33 stays 33, though unlisted.
    return qBound(fontSizes().first(), ok ? n : 0, fontSizes().last());
}

QStringList lineGaps()
{
    return {QStringLiteral("1.0"), QStringLiteral("1.2"), QStringLiteral("1.5"),
            QStringLiteral("2.0"), QStringLiteral("2.5"), QStringLiteral("3.0")};
}

quint32 collisionColour(quint32 chosen, quint32 other)
{
    if (chosen != other)
        return other;
    // On a clash, a light choice gets opaque black, a dark one white.
    return (ColorToGray(chosen) & 0xFF) >= 128 ? 0xFF000000u : 0xFFFFFFFFu;
}

int zoomStepped(int zoom, int steps)
{
    return qBound(kZoomMin, zoom + steps * kZoomStep, kZoomMax);
}

} // namespace studio
