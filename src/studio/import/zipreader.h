#pragma once

// Reads the entries of a ZIP archive (PPTX and DOCX files) through libzip, within limits: an
// archive is outside input, and a few kilobytes of it can claim gigabytes. One owner; not shared
// between threads.

#include <tessaris/result.h>

#include <QByteArray>
#include <QString>

#include <memory>

struct zip;
struct zip_source;

namespace studio {

class ZipReader
{
public:
    // The most one entry may hold unpacked, and the most all read entries together may hold.
    static constexpr qint64 kEntryLimit = 32 * 1024 * 1024;
    static constexpr qint64 kArchiveLimit = 256 * 1024 * 1024;

    // Fails when the file cannot be read or is no ZIP archive.
    static tessaris::Result<ZipReader> openFile(const QString &path);
    static tessaris::Result<ZipReader> openData(const QByteArray &data);

    ZipReader(ZipReader &&) noexcept;
    ZipReader &operator=(ZipReader &&) noexcept;
    ~ZipReader();

    qint64 entryCount() const;
    // The entry's name as stored (UTF-8 or the archive's guessed code page).
    QString entryName(qint64 index) const;
    // The index of the entry with exactly this name, or -1.
    qint64 find(const QString &name) const;
    // The entry's bytes, unpacked. Fails for an entry above kEntryLimit, once the entries read
    // together pass kArchiveLimit, and when the unpacked size differs from the size the archive
    // claims or the data is damaged.
    tessaris::Result<QByteArray> read(qint64 index);

private:
    struct ArchiveDeleter
    {
        void operator()(zip *archive) const;
    };

    ZipReader(zip *archive, QByteArray data);

    QByteArray m_data; // the archive's bytes when it was opened from memory (libzip reads them)
    std::unique_ptr<zip, ArchiveDeleter> m_archive;
    qint64 m_unpacked = 0;
};

} // namespace studio
