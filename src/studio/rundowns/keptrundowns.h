#pragma once

// The MOS rundowns kept between runs: one rundown file per rundown in a folder, named by the
// rundown's 0-based position followed by ".xml". The set is kept as one generation: it is
// written whole into a new folder beside the kept one ("<folder>.new"), and one rename makes it
// the kept folder, so a set read back is always the one last saved whole, never a mix. The
// folders and files are private to the user. Main thread.

#include <newsroom/TAkis.h>
#include <tessaris/result.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace studio {

// Writes the rundowns in order as the new kept set. A failed write leaves the kept set as it was
// and removes what was written; the error names the file and gives the system's reason. Creates
// the folder. AfterStep, when given, runs after each step (new folder made, each file written,
// the switch, the old set removed): a test stops there, as a killed program would.
tessaris::Result<> SaveKeptRundowns(const QString &Folder, const QList<const TAkis *> &Akislar,
                                    const std::function<void()> &AfterStep = {});

struct KeptRundowns
{
    std::vector<std::unique_ptr<TAkis>> akislar;
    QStringList errors; // one line per file that could not be read or leftover not removed
};

// Reads the kept set: every "*.xml" file of the folder (not of sub-folders) in the order of the
// number in its name (10 after 9), files without a number last by name. What an interrupted save
// left beside it is removed first (and a kept set that was being switched is put back). A missing
// folder gives none.
KeptRundowns LoadKeptRundowns(const QString &Folder);

} // namespace studio
