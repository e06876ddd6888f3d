#pragma once

// Files written whole or not at all, and folders private to their user.
//
// A file is written to a temporary file beside it; every byte is checked written and flushed to
// the disk, and only then does one rename put it in place. Whatever fails on the way (a full disk,
// a size limit, a folder that cannot be written) leaves the earlier file as it was and no
// temporary file behind. Any thread; one call per file at a time.

#include <tessaris/result.h>

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <optional>

namespace tessaris {

// Readable and writable by the user alone (0600), and a folder only the user may enter (0700).
inline constexpr QFileDevice::Permissions kPrivateFile
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
inline constexpr QFileDevice::Permissions kPrivateFolder
    = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

// Writes Bytes as the file Path. With Permissions the file gets exactly those, set before its
// first byte, so it never exists under looser ones; without, a file that exists keeps its own and
// a new one gets the usual ones (0666 less the umask). The error names the file and gives the
// system's reason: "<path>: No space left on device".
Result<> writeFileWhole(const QString &path, const QByteArray &bytes,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);

// Creates every missing folder of Path, each private to the user (0700); folders that exist are
// left as they are. The error names the folder that could not be made and why.
Result<> makePrivateFolder(const QString &path);

// Makes an existing folder private to the user when group or others may use it (clears their
// bits). True when it was tightened, false when it already was private or does not exist; an
// error names the folder and why it stayed open.
Result<bool> keepFolderPrivate(const QString &path);

} // namespace tessaris
