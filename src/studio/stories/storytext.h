#pragma once

// The texts of the story list: a heading's title as the list shows it, its text as the story
// edit dialog shows it, the heading rewritten from that dialog, and the search's letter-case
// comparison. Pure logic over the script document; main thread, like the document.

#include <script/HtmlEditorYardimci.h>

#include <QLocale>
#include <QString>

class QTextDocument;

namespace script {
class ScriptStyle;
}

namespace studio {

// The longest title the list shows.
inline constexpr int kStoryTitleMax = 100;

// The heading's text as a reader sees it: line breaks as LF, objects (empty elements, the text
// the style puts after an element) left out. WithoutPage leaves out a page element (pagenum).
QString headingText(const QTextDocument *doc, const script::ScriptNode &heading,
                    bool withoutPage = false);

// The list's title of a heading with the text Text and the page Page: blanks, line breaks, tabs
// and no-break spaces collapse to one blank; a leading "[Page]" (the page element's text) goes
// when it names the heading's own page; surrounding braces go; at most 100 characters.
QString storyTitle(const QString &text, const QString &page);

// The first heading whose id equals Code exactly; none when there is no such heading.
std::optional<script::ScriptNode> headingByCode(const QTextDocument *doc, const QString &code);

// Rewrites a heading's content from the story edit dialog: the page element "[Page]" when Page
// is not empty, then Title, both taken as text; the heading's name attribute becomes Page. One
// undo step; the document is marked modified.
void writeHeading(QTextDocument *doc, const script::ScriptNode &heading, const QString &title,
                  const QString &page, const script::ScriptStyle &style);

// Whether Text contains Part, letter case ignored the way Locale writes lower case (in Turkish
// "I" is the capital of dotless "ı" and "İ" that of "i").
bool containsIgnoringCase(const QString &text, const QString &part, const QLocale &locale);

} // namespace studio
