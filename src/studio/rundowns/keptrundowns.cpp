#include "keptrundowns.h"

#include <tessaris/wholefile.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace studio {

namespace {

QString FileName(int Sira)
{
    return QString::number(Sira) + QStringLiteral(".xml");
}

// The generation being written, and (where the file system cannot swap two folders in one step)
// the kept one while it is being replaced.
QString NewFolder(const QString &Folder)
{
    return Folder + QStringLiteral(".new");
}

QString OldFolder(const QString &Folder)
{
    return Folder + QStringLiteral(".old");
}

QByteArray Native(const QString &Path)
{
    return QFile::encodeName(Path);
}

QString Reason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

tessaris::Result<> RemoveFolder(const QString &Path)
{
    if (!QFileInfo::exists(Path) || QDir(Path).removeRecursively())
        return {};
    return tessaris::failure(
        QStringLiteral("%1: cannot be removed").arg(QDir::toNativeSeparators(Path)));
}

// The folder's entries reach the disk before the folder is made the kept one.
void SyncFolder(const QString &Path)
{
    const int fd = ::open(Native(Path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Makes Yeni the kept folder in one step. With a kept folder, the two swap (Yeni then holds the
// earlier set); a file system that cannot swap gets two renames, which LoadKeptRundowns undoes
// when the program dies between them.
tessaris::Result<> Switch(const QString &Yeni, const QString &Folder)
{
    const QByteArray yeni = Native(Yeni);
    const QByteArray kept = Native(Folder);
    if (!QFileInfo::exists(Folder)) {
        if (::rename(yeni.constData(), kept.constData()) == 0)
            return {};
    } else if (::renameat2(AT_FDCWD, yeni.constData(), AT_FDCWD, kept.constData(), RENAME_EXCHANGE)
               == 0) {
        return {};
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        const QByteArray old = Native(OldFolder(Folder));
        if (::rename(kept.constData(), old.constData()) == 0) {
            if (::rename(yeni.constData(), kept.constData()) == 0
                && ::rename(old.constData(), yeni.constData()) == 0)
                return {};
            const QString why = Reason();
            ::rename(old.constData(), kept.constData());
            return tessaris::failure(
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(Folder), why));
        }
    }
    return tessaris::failure(
        QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(Folder), Reason()));
}

// What a save that was cut short left: the new generation (whole or not) and, when the kept
// folder was being replaced by two renames, the kept set itself, which goes back in place.
QStringList RemoveLeftovers(const QString &Folder)
{
    QStringList errors;
    const QString old = OldFolder(Folder);
    if (QFileInfo::exists(old)) {
        if (!QFileInfo::exists(Folder))
            ::rename(Native(old).constData(), Native(Folder).constData());
        else if (const auto removed = RemoveFolder(old); !removed)
            errors << removed.error();
    }
    if (const auto removed = RemoveFolder(NewFolder(Folder)); !removed)
        errors << removed.error();
    // Files of the earlier scheme, which wrote each file beside its final name.
    QDir klasor(Folder);
    for (const QString &ad : klasor.entryList({QStringLiteral("*.xml.new")}, QDir::Files))
        klasor.remove(ad);
    return errors;
}

} // namespace

tessaris::Result<> SaveKeptRundowns(const QString &Klasor, const QList<const TAkis *> &Akislar,
                                    const std::function<void()> &AfterStep)
{
    const QString Folder = QDir::cleanPath(Klasor);
    const auto adim = [&AfterStep] {
        if (AfterStep)
            AfterStep();
    };
    const QString yeni = NewFolder(Folder);
    if (const auto removed = RemoveFolder(yeni); !removed)
        return removed;
    if (const auto made = tessaris::makePrivateFolder(yeni); !made)
        return made;
    adim();
    for (int i = 0; i < Akislar.size(); ++i) {
        if (const auto kayit = Akislar[i]->DosyaKaydet(QDir(yeni).filePath(FileName(i))); !kayit) {
            RemoveFolder(yeni);
            // Named as the kept file it was to become.
            return tessaris::failure(
                QString(kayit.error())
                    .replace(QDir::toNativeSeparators(yeni), QDir::toNativeSeparators(Folder)));
        }
        adim();
    }
    SyncFolder(yeni);
    if (const auto switched = Switch(yeni, Folder); !switched) {
        RemoveFolder(yeni);
        return switched;
    }
    SyncFolder(QFileInfo(Folder).absolutePath());
    adim();
    // The earlier set, now in the new generation's place.
    if (const auto removed = RemoveFolder(yeni); !removed)
        return removed;
    adim();
    return {};
}

KeptRundowns LoadKeptRundowns(const QString &Klasor)
{
    const QString Folder = QDir::cleanPath(Klasor);
    KeptRundowns sonuc;
    sonuc.errors = RemoveLeftovers(Folder);
    const QDir klasor(Folder);
    if (!klasor.exists())
        return sonuc;
    QStringList adlar = klasor.entryList({QStringLiteral("*.xml")}, QDir::Files);
    QCollator sirala;
    sirala.setNumericMode(true);
    std::stable_sort(adlar.begin(), adlar.end(), [&sirala](const QString &a, const QString &b) {
        bool sa = false;
        bool sb = false;
        const qlonglong na = QFileInfo(a).completeBaseName().toLongLong(&sa);
        const qlonglong nb = QFileInfo(b).completeBaseName().toLongLong(&sb);
        if (sa != sb)
            return sa;
        if (sa)
            return na < nb;
        return sirala.compare(a, b) < 0;
    });
    for (const QString &ad : std::as_const(adlar)) {
        auto akis = std::make_unique<TAkis>();
        if (const auto okuma = akis->DosyaYukle(klasor.filePath(ad)); !okuma) {
            sonuc.errors << okuma.error();
            continue;
        }
        sonuc.akislar.push_back(std::move(akis));
    }
    return sonuc;
}

} // namespace studio
