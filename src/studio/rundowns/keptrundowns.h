#pragma once

// The MOS rundowns kept between runs: one rundown file per rundown in a folder, named by the
// rundown's 0-based position followed by ".xml". Main thread.

#include <newsroom/TAkis.h>
#include <tessaris/result.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace studio {

// Writes the rundowns in order. Every file is written beside its final name first; only when all
// are written do they replace the kept files, and then the files of the earlier set that are no
// longer needed go. A failed write leaves the kept files as they were. Creates the folder.
tessaris::Result<> SaveKeptRundowns(const QString &Folder, const QList<const TAkis *> &Akislar);

struct KeptRundowns
{
    std::vector<std::unique_ptr<TAkis>> akislar;
    QStringList errors; // one line per file that could not be read
};

// Reads every "*.xml" file of the folder (not of sub-folders) in the order of the number in its
// name (10 after 9), files without a number last by name. A missing folder gives none.
KeptRundowns LoadKeptRundowns(const QString &Folder);

} // namespace studio
