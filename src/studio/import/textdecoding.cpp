/*
 * Reads a document's bytes and turns them into text when the encoding is not known beforehand.
 * decodeDocumentText goes from the surest sign to the weakest: a byte order mark, the charset an
 * HTML page declares, valid UTF-8, and last the Windows code page of a language. That language is
 * the caller's choice; documentLocale offers the program's own, or the system's if none is usable.
 */
#include "textdecoding.h"

#include <common/TProYardimci_Dil.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace studio {

namespace {

// The charset an HTML document declares in its first kilobytes (<meta charset=...> or
// <meta http-equiv=... content="...; charset=...">), or empty.
QByteArray declaredCharset(const QByteArray &bytes)
{
    static const QRegularExpression meta(
        QStringLiteral("<meta\\b[^>]*?charset\\s*=\\s*[\"']?\\s*([A-Za-z0-9_:.+-]+)"),
        QRegularExpression::CaseInsensitiveOption);
    // Latin-1 turns each byte into one character, so the search works before the encoding is
    // known. "[^>]*?" keeps the match inside a single tag.
    const QString head = QString::fromLatin1(bytes.left(4096));
    const QRegularExpressionMatch match = meta.match(head);
    return match.hasMatch() ? match.captured(1).toLatin1() : QByteArray();
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(bytes); // decoding happens on this conversion
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

tessaris::Result<QByteArray> readDocumentBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tessaris::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll has no way to report a failure in its result, so a read broken off midway shows only
    // here.
    if (file.error() != QFileDevice::NoError)
        return tessaris::failure(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return bytes;
}

QLocale documentLocale()
{
    const QString code = TProYardimci::YukluDil();
    if (code.isEmpty())
        return QLocale::system();
    const QLocale language(code.toLower());
    // QLocale answers an unknown code with the C locale, which would say nothing about the
    // language.
    return language.language() == QLocale::C ? QLocale::system() : language;
}

int windowsCodePage(const QLocale &locale)
{
    switch (locale.language()) {
    case QLocale::Turkish:
    case QLocale::Azerbaijani:
        return 1254;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Serbian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Mongolian:
    case QLocale::Tatar:
        return 1251;
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Bosnian:
    case QLocale::Romanian:
    case QLocale::Albanian:
        return 1250;
    case QLocale::Greek:
        return 1253;
    case QLocale::Hebrew:
        return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 1257;
    case QLocale::Vietnamese:
        return 1258;
    case QLocale::Thai:
        return 874;
    case QLocale::Japanese:
        return 932;
    case QLocale::Chinese:
        // Chinese is the one language here whose page depends on the script: Traditional 950,
        // otherwise 936.
        return locale.script() == QLocale::TraditionalChineseScript ? 950 : 936;
    case QLocale::Korean:
        return 949;
    default:
        return 1252;
    }
}

QString decodeDocumentText(const QByteArray &bytes, bool html, const QLocale &locale)
{
    if (const auto bom = QStringConverter::encodingForData(bytes))
        return QStringDecoder(*bom).decode(bytes); // the decoder drops the mark
    if (html) {
        const QByteArray charset = declaredCharset(bytes);
        if (!charset.isEmpty()) {
            // A charset name Qt does not know falls through to the tests below.
            QStringDecoder decoder(charset.constData());
            if (decoder.isValid())
                return decoder.decode(bytes);
        }
    }
    // Must precede the code page, which would accept nearly any bytes. The reverse mistake is
    // rare: "ş" in windows-1254 is the byte FE, which never occurs in UTF-8.
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    const int page = windowsCodePage(locale);
    // Page 1254 gives "windows-1254", page 932 gives "cp932".
    const QByteArray name = page >= 1250 || page == 874 ? "windows-" + QByteArray::number(page)
                                                        : "cp" + QByteArray::number(page);
    QStringDecoder decoder(name.constData());
    if (!decoder.isValid())
        decoder = QStringDecoder("windows-1252");
    return decoder.decode(bytes);
}

} // namespace studio
