#include "documentfile.h"

#include <script/scriptreader.h>

#include <tessaris/HtmlYardimci.h>

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextDocument>

namespace studio {

namespace {

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";

// Paper: the script's own formatting on black and white, at a size for reading on paper.
constexpr char kPrintStyle[] = "body { background: #FFFFFF; color: #000000; font-size: 16px;"
                               " font-family: Arial, Helvetica, Sans-serif; }\r\n"
                               "hidden, .hidden { display: none; }\r\n";

tessaris::Result<> writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return tessaris::failure(file.errorString() + QStringLiteral(": ") + path);
    file.write(bytes);
    if (!file.commit())
        return tessaris::failure(file.errorString() + QStringLiteral(": ") + path);
    return {};
}

} // namespace

QByteArray quillonFileBytes(const QString &scriptHtml)
{
    const bool hasHtml = scriptHtml.contains(QStringLiteral("<html"), Qt::CaseInsensitive);
    QByteArray bytes(kUtf8Bom);
    if (!hasHtml)
        bytes += "<html>";
    bytes += scriptHtml.toUtf8();
    if (!hasHtml)
        bytes += "</html>";
    return bytes;
}

tessaris::Result<> writeQuillonFile(const QString &path, const QString &scriptHtml)
{
    return writeWhole(path, quillonFileBytes(scriptHtml));
}

tessaris::Result<QString> writePrintFile(const QString &folder, const QString &scriptHtml)
{
    const QString path = folder + QStringLiteral("~qnprint.htm");
    const tessaris::Result<> written
        = writeWhole(path, QByteArray(kUtf8Bom) + StripFontSizes(scriptHtml).toUtf8());
    if (!written)
        return tessaris::failure(written.error());
    return path;
}

std::unique_ptr<QTextDocument> paperDocument(const QString &scriptHtml)
{
    script::ReadOptions options;
    options.dropHidden = true;
    return script::readScript(StripFontSizes(scriptHtml),
                              script::ScriptStyle::fromCss(QString::fromLatin1(kPrintStyle)),
                              options);
}

tessaris::Result<> exportPdf(const QString &path, const QString &scriptHtml)
{
    const std::unique_ptr<QTextDocument> doc = paperDocument(scriptHtml);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return tessaris::failure(file.errorString() + QStringLiteral(": ") + path);
    {
        QPdfWriter writer(&file);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(96);
        writer.setCreator(QStringLiteral("Quillon Studio"));
        doc->print(&writer);
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return tessaris::failure(file.errorString() + QStringLiteral(": ") + path);
    return {};
}

} // namespace studio
