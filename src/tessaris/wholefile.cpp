#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace tessaris {

namespace {

QString SystemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

tl::unexpected<QString> Failed(const QString &path, const QString &reason)
{
    return failure(QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

Result<> writeFileWhole(const QString &path, const QByteArray &bytes,
                        std::optional<QFileDevice::Permissions> permissions)
{
    // Unbuffered, and written here on the descriptor: QFileDevice reports a write that stops
    // part-way (a full disk) as a short count without the system's reason, and a buffered
    // QSaveFile commits such a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Failed(path, file.errorString());
    if (permissions && !file.setPermissions(*permissions))
        return Failed(path, file.errorString()); // the temporary file goes with the object
    const int fd = file.handle();
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Failed(path, n < 0 ? SystemReason(errno) : SystemReason(ENOSPC));
        written += n;
    }
    // Some file systems report a full disk only when the data reaches it.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return Failed(path, SystemReason(errno));
    if (!file.commit())
        return Failed(path, file.errorString());
    return {};
}

Result<> makePrivateFolder(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileInfo info(clean);
    if (info.isDir())
        return {};
    const QString parent = info.path();
    if (parent == clean)
        return Failed(clean, QStringLiteral("the folder is missing"));
    if (Result<> made = makePrivateFolder(parent); !made)
        return made;
    if (::mkdir(QFile::encodeName(clean).constData(), 0700) != 0 && errno != EEXIST)
        return Failed(clean, SystemReason(errno));
    if (!QFileInfo(clean).isDir())
        return Failed(clean, SystemReason(ENOTDIR));
    return {};
}

Result<bool> keepFolderPrivate(const QString &path)
{
    const QByteArray name = QFile::encodeName(QDir::cleanPath(path));
    struct stat info
    { };
    if (::stat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return false;
    if (::chmod(name.constData(), info.st_mode & (S_IRWXU | S_ISVTX)) != 0)
        return Failed(path, SystemReason(errno));
    return true;
}

} // namespace tessaris
