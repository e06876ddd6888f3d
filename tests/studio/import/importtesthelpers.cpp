#include "importtesthelpers.h"

#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <zip.h>

namespace importtest {

QString dataFile(const QString &name)
{
    return QStringLiteral(TEST_DATA_DIR) + name;
}

QByteArray run(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return process.readAllStandardOutput();
}

QStringList words(const QString &text)
{
    static const QRegularExpression word(QStringLiteral("[\\p{L}\\p{N}]+"));
    QStringList found;
    for (auto it = word.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    return found;
}

QString htmlText(const QString &html)
{
    return QString::fromUtf8(run(QStringLiteral(QUILLON_PYTHON3),
                                 {QStringLiteral(TEST_SOURCE_DIR "htmltext.py")}, html.toUtf8()));
}

QStringList htmlWords(const QString &html)
{
    return words(htmlText(html));
}

QStringList pandocWords(const QString &path)
{
    return words(QString::fromUtf8(run(QStringLiteral(QUILLON_PANDOC),
                                       {QStringLiteral("-t"), QStringLiteral("plain"), path})));
}

QStringList pdfWords(const QString &path)
{
    return words(QString::fromUtf8(
        run(QStringLiteral(QUILLON_PDFTOTEXT),
            {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")})));
}

QByteArray makeZip(const QList<QPair<QString, QByteArray>> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto &[name, data] : entries) {
        // libzip copies nothing: the bytes stay alive in Entries until the archive is closed.
        zip_source_t *entry
            = zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
        zip_file_add(archive, name.toUtf8().constData(), entry, ZIP_FL_ENC_UTF_8);
    }
    zip_close(archive);
    QByteArray out;
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    out.resize(size);
    zip_source_read(buffer, out.data(), zip_uint64_t(size));
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

} // namespace importtest
