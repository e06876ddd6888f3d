#pragma once

// Our own reader of RTF documents (files and pasted RTF) into script HTML: paragraphs, heading
// styles and outline levels as h1..h6, bold, italic, underline, size, colour, alignment, line
// breaks, tabs, table cells flattened to paragraphs; code pages (\ansicpg, font character sets)
// and \u escapes decoded; fields keep their shown result; pictures, objects, headers, footers,
// notes, hidden text and other destinations are left out. Any thread.

#include <tessaris/result.h>

#include <QByteArray>
#include <QString>

namespace studio {

// The document's HTML (studio::RichText::toHtml). Fails only when Rtf does not begin with
// "{\rtf"; damaged RTF gives what could be read.
tessaris::Result<QString> rtfToHtml(const QByteArray &rtf);

} // namespace studio
