/*
 * Builds the prompter's CSS as one string, rule by rule in a fixed order. Unusable sizes are first
 * replaced by defaults and the colours converted, then optional declarations are added to the body
 * rule as the settings ask. No state is kept, so equal arguments give equal text. FontFamily,
 * TextAlign and LineHeight are inserted as given and must be valid CSS values.
 */
#include "editorstylesheet.h"

#include <tessaris/HtmlYardimci.h>

#include <QtMath>

using namespace Qt::StringLiterals;

QString EditorStyleSheetText(const EditorStyleArgs &args)
{
    // A value out of range is not moved to the nearest bound: 40 stays 40, but 39 and 121 both
    // become 100.
    const int headerScale
        = (args.HeaderScale < 40 || args.HeaderScale > 120) ? 100 : args.HeaderScale;
    const int fontSize = args.FontSize < 1 ? args.DefaultFontSize : args.FontSize;
    const QString fontFamily = args.FontFamily.isEmpty()
        ? QStringLiteral("Arial, Helvetica, Sans-serif")
        : args.FontFamily;

    const QString bg = ArgbToHtmlColor(args.Background);
    const QString fg = ArgbToHtmlColor(args.TextColor);
    // Page-number colour: 60 % page colour, 40 % text colour, per channel, in the 24-bit layout
    // with red in the low byte.
    const auto channel = [&](int shift) {
        // With a white page and black text each channel is 0.6 * 255 + 0.4 * 0 = 153.
        const int b = int((args.Background >> shift) & 0xFF);
        const int t = int((args.TextColor >> shift) & 0xFF);
        return quint32(qRound(0.6 * b + 0.4 * t));
    };
    // Red moves from bits 16-23 to the low byte and blue the other way: a pure red page with black
    // text gives 0x000099.
    const QString mix = ColorRefToHtmlColor(channel(16) | (channel(8) << 8) | (channel(0) << 16));
    const QString dir = args.Rtl ? QStringLiteral("  direction: rtl; ") : QString();
    const QString crlf = QStringLiteral("\r\n");

    QString s;
    s += u"html {  background: "_s + bg + u";"_s;
    s += dir;
    s += u"} "_s + crlf;
    s += u"body {"_s + dir;
    s += u"  background: "_s + bg + u";"_s + u"  background-color: "_s + bg + u";"_s
        + u"  color: "_s + fg + u";"_s;
    // The comparison is textual, so "1.0" is left out while "1" still writes a line height of 1em.
    if (!args.LineHeight.isEmpty() && args.LineHeight != u"1.0"_s)
        s += u"  line-height: "_s + args.LineHeight + u"em; "_s;
    // One arg call fills both places: 20 gives 20px on either side.
    if (args.Margins)
        s += QStringLiteral("margin-left:%1px; margin-right:%1px;").arg(args.Margin);
    else
        s += QStringLiteral("margin-left:8px; margin-right:8px;");
    if (args.Uppercase)
        s += QStringLiteral("text-transform: uppercase;");
    s += QStringLiteral("  font-size: %1px;").arg(fontSize) + u"  font-family: "_s + fontFamily
        + u"; "_s;
    if (!args.TextAlign.isEmpty())
        s += u"text-align:"_s + args.TextAlign + u";"_s;
    if (args.WordWrap)
        s += QStringLiteral(" word-wrap: break-word;");
    s += u"} "_s + crlf;
    s += u"td, th {  resize: horizontal;} "_s + crlf;
    s += u"hr {  border: none;  height: 50px;  color: gray;  background-color: gray; } "_s + crlf;
    // Headings swap the page and text colours. Their size is relative to the surrounding text: 50
    // percent of 140px is 70px.
    s += QStringLiteral("h1 {   font-size: %1%;").arg(headerScale) + u"  background-color: "_s + fg
        + u"; "_s + u"  color: "_s + bg + u"; "_s + u"  padding: 20px 10px;}"_s + crlf;
    s += u"storyPresenter {  background-color: red;   color: white;   padding: 20px 10px;}"_s
        + crlf;
    s += u"p[type=\"comment\"], pi{  color: OrangeRed;}"_s + crlf;
    s += u"p{  margin-top: 0.5em;  margin-bottom: 0.5em;}"_s + crlf;
    s += u"storyItem {  color: DodgerBlue; }"_s + crlf;
    s += u"hidden, .hidden {  display: none; }"_s + crlf;
    if (args.CcColoured)
        s += u"cc {  color: cadetblue;}"_s + crlf;
    // The doubled backslash leaves a single one in the text, so that the CSS parser resolves the
    // escape.
    s += u"bookmark:after {  content:\"\\2690\"; "_s
        + QStringLiteral(
             "  font-weight: bold;   color: red;   background-color: black;   padding: 5px; }")
        + crlf;
    s += u"pagenum {   color: "_s + mix + u"; }"_s + crlf;
    return s;
}
