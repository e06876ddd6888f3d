#pragma once

// The text of a document file (text, HTML, the studio's own documents) from its bytes: the
// encoding is taken from a byte-order mark, then (for HTML) the charset the document declares,
// then UTF-8 when the bytes are valid UTF-8, else the Windows code page of the studio's language
// when one is chosen, else of the system locale's (Windows-1252 for most of them, 1254 for
// Turkish, ...). Any thread.

#include <tessaris/result.h>

#include <QByteArray>
#include <QLocale>
#include <QString>

namespace studio {

// The whole of a document file's bytes. Fails with the path and the reason when the file cannot
// be opened or read to its end.
tessaris::Result<QByteArray> readDocumentBytes(const QString &path);

// The locale whose code page reads a file that names no encoding: the studio's language when one
// was loaded or English was chosen (TProYardimci::YukluDil), else the system locale.
QLocale documentLocale();

QString decodeDocumentText(const QByteArray &bytes, bool html,
                           const QLocale &locale = documentLocale());

// The Windows ("ANSI") code page that Windows uses for the locale's language, e.g. 1254 for
// Turkish; 1252 when the language has no other.
int windowsCodePage(const QLocale &locale);

} // namespace studio
