#pragma once

#include <support/tempdir.h>

#include <QStringList>

// The engine's program log switched on into a private folder for the length of a test.
class ProgramLog
{
public:
    ProgramLog();
    ~ProgramLog();
    ProgramLog(const ProgramLog &) = delete;
    ProgramLog &operator=(const ProgramLog &) = delete;

    // The messages written so far, without their time stamps.
    QStringList messages() const;

private:
    testsupport::TempDir m_dir;
};
