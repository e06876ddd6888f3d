#pragma once

// The accepted document types and the cleaning that every imported or pasted piece of HTML goes
// through before it enters the script editor. Pure text routines; any thread.

#include <QString>

namespace TProYardimci {

// Whether Uzanti (an extension with its dot, any letter case) is one of the accepted document
// types: ".quillon", ".txt", ".htm", ".html", ".docx", ".pptx", ".rtf", ".pdf".
bool DosyaUzantiKontrol(const QString &Uzanti);

// The cleaned HTML, in 32 fixed steps: scripts, styles, style-sheet links, pictures, images,
// frames, input fields, vector graphics and meta elements go; the tags of links and fonts go
// while their text stays; class attributes go; div and textarea elements become elements named
// "none"; no-break spaces and tabs become blanks, and runs of blanks and empty lines shrink
// (each of those steps runs once, so a long run is not always reduced to one). A block whose
// start has no end is left as it came, with the rest of the text. Never fails.
QString EditorHtmlDuzelt(const QString &Html);

} // namespace TProYardimci
