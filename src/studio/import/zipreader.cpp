/*
 * Opens a ZIP archive from a path or from bytes in memory and hands out its entries through
 * libzip. Both factories end in the private constructor, which takes over the open handle; names
 * and indexes are then looked up on that handle, and read() checks an entry's claimed size against
 * the limits before unpacking it. The total in m_unpacked is never lowered, so reading the same
 * entry twice counts twice.
 */
#include "zipreader.h"

#include <QFile>

#include <zip.h>

namespace studio {

namespace {

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The message belongs to the error object, so it is copied before zip_error_fini releases it.
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

} // namespace

void ZipReader::ArchiveDeleter::operator()(zip *archive) const
{
    zip_discard(archive); // opened read-only: nothing to write back
}

ZipReader::ZipReader(zip *archive, QByteArray data)
    : m_data(std::move(data))
    , m_archive(archive)
{ }

ZipReader::ZipReader(ZipReader &&) noexcept = default;
ZipReader &ZipReader::operator=(ZipReader &&) noexcept = default;
// Members go in reverse order of declaration: the archive is discarded while the bytes it reads
// from still exist.
ZipReader::~ZipReader() = default;

tessaris::Result<ZipReader> ZipReader::openFile(const QString &path)
{
    int code = 0;
    zip *archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!archive)
        return tessaris::failure(QStringLiteral("%1: %2").arg(path, zipErrorText(code)));
    return ZipReader(archive, {});
}

tessaris::Result<ZipReader> ZipReader::openData(const QByteArray &data)
{
    // The source reads the bytes in place; the reader keeps a (shared) copy of them alive.
    QByteArray kept = data;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the buffer, which stays owned by the QByteArray.
    zip_source *source = zip_source_buffer_create(kept.constData(), size_t(kept.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return tessaris::failure(QStringLiteral("No memory for the archive"));
    }
    zip *archive = zip_open_from_source(source, ZIP_RDONLY, &error);
    if (!archive) {
        const QString text = QString::fromUtf8(zip_error_strerror(&error));
        // A failed open does not take over the source, so it is freed here; after a successful one
        // the archive owns it.
        zip_source_free(source);
        zip_error_fini(&error);
        return tessaris::failure(text);
    }
    zip_error_fini(&error);
    // Moving the QByteArray hands over its heap buffer without relocating it, so the address
    // libzip holds stays valid.
    return ZipReader(archive, std::move(kept));
}

qint64 ZipReader::entryCount() const
{
    return zip_get_num_entries(m_archive.get(), 0);
}

QString ZipReader::entryName(qint64 index) const
{
    const char *name = zip_get_name(m_archive.get(), zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    return name ? QString::fromUtf8(name) : QString();
}

qint64 ZipReader::find(const QString &name) const
{
    return zip_name_locate(m_archive.get(), name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
}

tessaris::Result<QByteArray> ZipReader::read(qint64 index)
{
    const QString name = entryName(index);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_archive.get(), zip_uint64_t(index), 0, &stat) != 0
        || !(stat.valid & ZIP_STAT_SIZE))
        return tessaris::failure(QStringLiteral("%1: the entry cannot be read").arg(name));
    // Compared while still unsigned: a huge claim would turn negative in the cast below and slip
    // under the limit.
    if (stat.size > zip_uint64_t(kEntryLimit))
        return tessaris::failure(QStringLiteral("%1: the entry is too large").arg(name));
    const qint64 size = qint64(stat.size);
    // With 224 MiB already counted, a 32 MiB entry just fits; with 225 MiB it is refused and the
    // total stays as it was.
    if (m_unpacked + size > kArchiveLimit)
        return tessaris::failure(QStringLiteral("%1: the archive holds too much").arg(name));
    // Counted before unpacking, so an entry that fails further down still uses up its share.
    m_unpacked += size;

    std::unique_ptr<zip_file_t, int (*)(zip_file_t *)> file(
        zip_fopen_index(m_archive.get(), zip_uint64_t(index), 0), zip_fclose);
    if (!file)
        return tessaris::failure(
            QStringLiteral("%1: %2").arg(name, QString::fromUtf8(zip_strerror(m_archive.get()))));
    // One byte more than claimed, so that an entry that holds more than it claims is seen.
    QByteArray bytes(size + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < bytes.size()) {
        const zip_int64_t n
            = zip_fread(file.get(), bytes.data() + got, zip_uint64_t(bytes.size() - got));
        if (n < 0)
            return tessaris::failure(QStringLiteral("%1: %2").arg(
                name, QString::fromUtf8(zip_file_strerror(file.get()))));
        if (n == 0)
            break;
        got += n;
    }
    // For a claim of 100 bytes the buffer holds 101: a longer entry gives 101, a short one perhaps
    // 60, and both fail.
    if (got != size)
        return tessaris::failure(
            QStringLiteral("%1: the entry does not hold what the archive claims").arg(name));
    bytes.truncate(size);
    return bytes;
}

} // namespace studio
