// Reads arbitrary bytes as a settings file, writes it out and reads that again: the same sections
// and keys come back, each value as the profile rules read what was written (blanks around it
// trimmed, one pair of enclosing quotes taken off), and every read stays within its limits.
#include <tessaris/inifile.h>

#include <cstdint>
#include <cstdlib>

namespace {

QString profileReading(const QString &written)
{
    const QString t = written.trimmed();
    if (t.size() >= 2 && (t.front() == u'"' || t.front() == u'\'') && t.back() == t.front())
        return t.mid(1, t.size() - 2);
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const tessaris::IniFile file = tessaris::IniFile::parse(bytes);
    const tessaris::IniFile again = tessaris::IniFile::parse(file.toText());
    if (again.sections() != file.sections())
        std::abort();
    for (const QString &section : file.sections()) {
        if (again.keys(section) != file.keys(section))
            std::abort();
        for (const QString &key : file.keys(section)) {
            if (!file.hasKey(section, key))
                std::abort();
            const QString value = file.readString(section, key);
            if (value.size() > tessaris::IniFile::kMaxValueLength || value.contains(u'\n')
                || value.contains(u'\r'))
                std::abort();
            // A value at the length limit was cut when read, so only shorter ones are compared.
            if (value.size() < tessaris::IniFile::kMaxValueLength
                && again.readString(section, key) != profileReading(value))
                std::abort();
            (void)file.readInteger(section, key, 0);
            (void)file.readBool(section, key, false);
        }
    }
    return 0;
}
