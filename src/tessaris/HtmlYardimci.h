#pragma once

// Small HTML routines of the studio: colours in the "#RRGGBB" form of the prompter style sheet,
// the plain text of an HTML fragment, and the removal of font sizes before printing. The escaper
// of the editor's XML copy is HtmlEscape in GenelYardimci.h.

#include <tessaris/GenelYardimci.h>

#include <QString>

// "#" and the low byte of each argument as two upper-case hexadecimal digits.
QString RgbToHtmlColor(int R, int G, int B);
// A 32-bit alpha-red-green-blue colour; the alpha byte is dropped.
QString ArgbToHtmlColor(quint32 Color);
// A 24-bit colour with red in the low byte (below 0x1000000).
QString ColorRefToHtmlColor(quint32 Color);

// Fills Runs with the pieces of Html in order: text runs and tags ("<" to the next ">", with runs
// of white space collapsed to one blank) alternate; the last run is the rest after the last tag
// (empty when Html ends with a tag; an unfinished "<..." stays as it is).
void SplitHtmlRuns(const QString &Html, TMetinDizi &Runs);

// Html without font sizes: every size="..." in a "<font " tag, and in every run holding
// ' style="' each block from "font-size:" up to and including the next "px". Tags come back with
// their white space collapsed.
QString StripFontSizes(const QString &Html);

// The text a reader sees of an HTML fragment, blocks ending in CR LF. Laid out by QTextDocument:
// no browser, no script, nothing the fragment names (pictures, style sheets) is fetched or read.
// Main thread only.
QString HtmlToPlainText(const QString &Html);
