#pragma once

#include <remote/JogContourYardimci.h>

#include <support/tempdir.h>

#include <QDir>
#include <QFile>

// A rules folder, a program folder with the shipped rule, administrator rights, and a udevadm
// stand-in that writes each argument list as one line to "udevadm.log", all inside the test's
// folder.
inline remote::JogRegistrationPlaces JogRegistrationBed(const testsupport::TempDir &dir)
{
    remote::JogRegistrationPlaces places;
    QDir().mkpath(dir.filePath("rules"));
    places.rulesFolder = dir.filePath("rules");
    places.programFolder = dir.filePath("program");
    places.administrator = true;
    places.udevadm
        = dir.write("bin/udevadm",
                    "#!/bin/sh\necho \"$@\" >> \"" + dir.filePath("udevadm.log").toUtf8() + "\"\n");
    QFile::setPermissions(places.udevadm, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dir.write("program/" + remote::JogRuleName, testsupport::TempDir::read(JOG_RULE_TEMPLATE));
    return places;
}
