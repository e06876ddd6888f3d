/*
 * Points the process-wide program log at a temporary folder for the life of one object, then sets
 * a default record again. messages() reads the files back from disk.
 */
#include "programlog.h"

#include <common/TAyar.h>
#include <common/TProYardimci_Gunluk.h>

#include <QDir>
#include <QDirIterator>

ProgramLog::ProgramLog()
{
    TAyar record;
    record.Program = TAyar::TProgram::Engine;
    record.LogAktif = true;
    record.DizinLog = m_dir.path() + "/";
    TProYardimci::GunlukAyarla(record);
}

ProgramLog::~ProgramLog()
{
    TProYardimci::GunlukAyarla(TAyar());
}

QStringList ProgramLog::messages() const
{
    QStringList messages;
    QDirIterator it(m_dir.path(), {"*.log"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString text = QString::fromUtf8(testsupport::TempDir::read(it.next()));
        // Records end in CR LF, and only the first tab splits off the stamp, so further tabs stay
        // in the message.
        for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            messages << line.section(u'\t', 1);
    }
    return messages;
}
