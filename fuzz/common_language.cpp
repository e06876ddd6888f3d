// Reads arbitrary bytes as a language file for each program: every text lands under one of the
// program's sections, trimmed, and looks up as stored.
#include <common/TAyar.h>
#include <common/TProYardimci_Dil.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdlib>

// Parses the same bytes once per program and walks each resulting table, so one input exercises
// both section lists. A broken rule ends in abort, which libFuzzer reports as a crash; an empty
// table passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList engineSections {"Language_", "General_", "Quillon_", "Engine.Main_",
                                      "Engine.Settings_"};
    // Matched as prefixes, underscore included: a key starting "Engine.Main_" passes for Engine
    // but aborts for Studio.
    const QStringList studioSections {"Language_",    "General_",      "Quillon_",
                                      "Studio.Main_", "Studio.About_", "Studio.Settings_"};
    for (const auto program : {TAyar::TProgram::Engine, TAyar::TProgram::Studio}) {
        const QStringList &sections
            = program == TAyar::TProgram::Engine ? engineSections : studioSections;
        const auto table = TProYardimci::DilTablosu(bytes, program);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            bool inSection = false;
            for (const QString &section : sections)
                inSection = inSection || it.key().startsWith(section);
            // Trimming strips only the ends, so "a\nb" equals its trimmed form and the line feed
            // needs its own test.
            if (!inSection || it.value() != it.value().trimmed() || it.value().contains(u'\n'))
                std::abort();
        }
    }
    return 0;
}
