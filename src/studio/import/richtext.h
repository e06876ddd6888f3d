#pragma once

// The text of a word-processor document (DOCX, RTF) as paragraphs of formatted runs, and the
// script HTML made of it. The readers fill it in document order; the HTML leaves the body text's
// own size and colour to the script's style sheet (the prompter sets its own, and black text
// would vanish on its black page) and keeps every size and colour that differs from them.

#include <QList>
#include <QString>

namespace studio {

struct RunFormat
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 0; // font size in half points; 0 when the document sets none
    QString color; // RRGGBB, empty for the automatic colour

    bool operator==(const RunFormat &) const = default;
};

enum class Alignment { Start, Center, End, Justify };

// The heading level 1..6 of a word processor's style name ("heading 1" .. "heading 9", any
// letter case; Word and LibreOffice keep these English names whatever the user's language;
// levels above 6 are h6), or 0.
int headingLevelOfStyleName(const QString &name);
// The heading level 1..6 of an outline level (0 the top), or 0 for body text (9) and nonsense.
int headingLevelOfOutline(int outlineLevel);
// Whether a colour value is six hexadecimal digits (RRGGBB).
bool isRgbHex(const QString &text);

class RichText
{
public:
    // Text (a TAB stays a TAB) in the given format, appended to the open paragraph.
    void addText(const QString &text, const RunFormat &format);
    void addLineBreak();
    // Ends the open paragraph: Heading 1..6 makes it a heading h1..h6, 0 a paragraph.
    void endParagraph(int heading, Alignment alignment);
    // Whether the open paragraph holds anything yet.
    bool paragraphOpen() const { return !m_open.isEmpty(); }

    // The document: "<html>", "<body>", one line per paragraph, "</body>", "</html>", lines
    // ended by CR LF; text escaped. An open paragraph is ended as a plain paragraph.
    QString toHtml() const;

private:
    struct Run
    {
        QString text; // empty for a line break
        RunFormat format;
    };
    struct Paragraph
    {
        QList<Run> runs;
        int heading = 0;
        Alignment alignment = Alignment::Start;
    };

    QList<Paragraph> m_paragraphs;
    QList<Run> m_open;
};

} // namespace studio
