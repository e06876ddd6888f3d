/*
 * Collects formatted text into paragraphs and writes them as one HTML page, giving sizes and
 * colours only where they differ from the body text. Text and breaks go into an open paragraph,
 * which endParagraph closes with its heading level and alignment. When the page is written, the
 * most used size and colour over all paragraphs are found first, and runs that share them carry no
 * style for them. A run with empty text stands for a line break.
 */
#include "richtext.h"

#include <tessaris/GenelYardimci.h>

#include <QHash>

namespace studio {

namespace {

// The value that covers the most characters (the body text's), or T() without text.
template<typename T, typename Get>
T mostUsed(const auto &paragraphs, Get get)
{
    // Counted in characters, not runs: 900 characters at 24 half points outweigh many short runs
    // at 32.
    QHash<T, qsizetype> counts;
    for (const auto &paragraph : paragraphs) {
        for (const auto &run : paragraph.runs)
            counts[get(run.format)] += run.text.size();
    }
    T best {};
    qsizetype most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // On a tie the smaller key wins, so the result does not depend on the order of the hash.
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            best = it.key();
            most = it.value();
        }
    }
    return best;
}

QString styleOf(const RunFormat &format, int baseHalfPoints, const QString &baseColor)
{
    QStringList parts;
    if (format.bold)
        parts << QStringLiteral("font-weight:bold");
    if (format.italic)
        parts << QStringLiteral("font-style:italic");
    if (format.underline)
        parts << QStringLiteral("text-decoration:underline");
    // Zero means no stated size. An odd count needs the half: 23 gives "11.5pt", 24 gives "12pt".
    if (format.halfPoints > 0 && format.halfPoints != baseHalfPoints) {
        parts << (format.halfPoints % 2 ? QStringLiteral("font-size:%1.5pt")
                                        : QStringLiteral("font-size:%1pt"))
                     .arg(format.halfPoints / 2);
    }
    if (format.color != baseColor && !format.color.isEmpty())
        parts << QStringLiteral("color:#") + format.color;
    return parts.join(QStringLiteral("; "));
}

} // namespace

int headingLevelOfStyleName(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (!n.startsWith(QStringLiteral("heading ")))
        return 0;
    // The whole rest after "heading " must be a number: "Heading 9" gives 6, "heading 1 char"
    // gives 0.
    bool ok = false;
    const int level = n.mid(8).toInt(&ok);
    return ok && level >= 1 ? std::min(level, 6) : 0;
}

int headingLevelOfOutline(int outlineLevel)
{
    // Outline levels count from zero: 0 gives 1, while 5 to 8 all give 6.
    return outlineLevel >= 0 && outlineLevel <= 8 ? std::min(outlineLevel + 1, 6) : 0;
}

// styleOf writes colours into the style attribute unescaped; the Word reader takes only those that
// pass here.
bool isRgbHex(const QString &text)
{
    if (text.size() != 6)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')))
            return false;
    }
    return true;
}

void RichText::addText(const QString &text, const RunFormat &format)
{
    if (text.isEmpty())
        return;
    // An entry with empty text is a break and must not be extended, or the text would replace the
    // break.
    if (!m_open.isEmpty() && !m_open.last().text.isEmpty() && m_open.last().format == format)
        m_open.last().text += text;
    else
        m_open.append({text, format});
}

void RichText::addLineBreak()
{
    m_open.append({QString(), RunFormat()});
}

void RichText::endParagraph(int heading, Alignment alignment)
{
    m_paragraphs.append({std::move(m_open), std::clamp(heading, 0, 6), alignment});
    // Puts the moved-from list back into a known empty state for the next paragraph.
    m_open.clear();
}

QString RichText::toHtml() const
{
    // Works on a copy, so text not yet closed by endParagraph is written as a plain paragraph
    // while the object stays unchanged and can take more.
    QList<Paragraph> paragraphs = m_paragraphs;
    if (!m_open.isEmpty())
        paragraphs.append({m_open, 0, Alignment::Start});
    const int baseSize = mostUsed<int>(paragraphs, [](const RunFormat &f) { return f.halfPoints; });
    const QString baseColor
        = mostUsed<QString>(paragraphs, [](const RunFormat &f) { return f.color; });

    QString html = QStringLiteral("<html>\r\n<body>\r\n");
    for (const Paragraph &paragraph : std::as_const(paragraphs)) {
        const QString tag = paragraph.heading > 0 ? QStringLiteral("h%1").arg(paragraph.heading)
                                                  : QStringLiteral("p");
        html += u'<' + tag;
        switch (paragraph.alignment) {
        case Alignment::Start:
            break;
        case Alignment::Center:
            html += QStringLiteral(" style=\"text-align:center\"");
            break;
        case Alignment::End:
            html += QStringLiteral(" style=\"text-align:right\"");
            break;
        case Alignment::Justify:
            html += QStringLiteral(" style=\"text-align:justify\"");
            break;
        }
        html += u'>';
        for (const Run &run : paragraph.runs) {
            if (run.text.isEmpty()) {
                html += QStringLiteral("<br>");
                continue;
            }
            const QString style = styleOf(run.format, baseSize, baseColor);
            if (style.isEmpty())
                html += HtmlEscape(run.text);
            else
                html += QStringLiteral("<span style=\"") + style + QStringLiteral("\">")
                    + HtmlEscape(run.text) + QStringLiteral("</span>");
        }
        html += QStringLiteral("</") + tag + QStringLiteral(">\r\n");
    }
    html += QStringLiteral("</body>\r\n</html>\r\n");
    return html;
}

} // namespace studio
