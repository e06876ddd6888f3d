/*
 * Holds a settings file in memory as an ordered list of sections, each with its ordered entries.
 * Loading goes through parse, which fills the list, and saving turns the list back into text and
 * replaces the file with it. Lookups scan the list without regard to letter case, and the integer
 * and Boolean accessors are built on the string ones. Comment lines, and lines before the first
 * section header, are not stored, so they are absent from a file saved afterwards.
 */
#include "inifile.h"

#include "wholefile.h"

#include <QFile>
#include <QRegularExpression>

namespace tessaris {

namespace {

// A value enclosed in one pair of matching quotes loses them, as the profile reader does.
QString unquote(const QString &value)
{
    // Two characters are the minimum for a pair: a lone quote stays as it is, while "" becomes an
    // empty value.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

// Strict decimal: optional sign, digits only, within int range.
bool parseInteger(const QString &text, int &out)
{
    // Writes out only on success, so a caller's preset value survives a failure. " +12 " gives 12;
    // "0x10", "1.5" and "- 5" are refused.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    int i = (t[0] == u'+' || t[0] == u'-') ? 1 : 0;
    if (i == t.size())
        return false;
    for (int k = i; k < t.size(); ++k) {
        if (t[k] < u'0' || t[k] > u'9')
            return false;
    }
    // The digit check does not bound the size: 2147483648 gets this far, and toInt reports that it
    // does not fit.
    bool ok = false;
    const int v = t.toInt(&ok, 10);
    if (!ok)
        return false;
    out = v;
    return true;
}

QString firstLine(const QString &value)
{
    const qsizetype cut = value.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    return cut < 0 ? value : value.left(cut);
}

} // namespace

IniFile IniFile::parse(const QByteArray &text)
{
    IniFile file;
    QByteArray bytes = text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const QString all = QString::fromUtf8(bytes);
    Section *current = nullptr;
    // CR LF, a lone LF and a lone CR each end a line: a value never holds a line break.
    static const QRegularExpression lineEnd(QStringLiteral("[\r\n]"));
    // CR LF is split at both characters; the empty piece between them is skipped like a blank
    // line.
    for (QStringView rawLine : QStringView(all).split(lineEnd)) {
        const QString line = rawLine.trimmed().toString();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A line such as "[abc" without a closing bracket falls through and is treated as a
            // possible key line.
            if (close > 0) {
                // A repeated header returns to the section already stored, so its new keys join
                // the earlier ones. The pointer goes into m_sections, which may move when a
                // section is appended, but it is reassigned at each such call.
                current = &file.sectionFor(line.mid(1, close - 1).trimmed());
                continue;
            }
        }
        if (current == nullptr)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Drops lines without "=" and lines with nothing before it. Only the first "=" separates,
        // so "a=b=c" gives key "a" and value "b=c".
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = unquote(line.mid(eq + 1).trimmed());
        bool replaced = false;
        for (Entry &e : current->entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                replaced = true; // the first of two equal keys wins, as the profile reader finds it
                break;
            }
        }
        if (!replaced)
            current->entries.append({key, value});
    }
    return file;
}

IniFile IniFile::load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parse(f.readAll());
}

QByteArray IniFile::toText() const
{
    QString out;
    bool first = true;
    for (const Section &s : m_sections) {
        // A blank line goes between sections, not before the first.
        if (!first)
            out += QStringLiteral("\r\n");
        first = false;
        out += u'[' + s.name + QStringLiteral("]\r\n");
        for (const Entry &e : s.entries)
            out += e.key + u'=' + e.value + QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

Result<> IniFile::save(const QString &path, int permissions) const
{
    // Translates the octal mask bit by bit to Qt's flags. Execute bits have no counterpart here:
    // 0755 is applied as 0644.
    const auto bit = [permissions](int mask, QFileDevice::Permission p) {
        return (permissions & mask) ? p : QFileDevice::Permission(0);
    };
    const QFileDevice::Permissions wanted = bit(0400, QFileDevice::ReadOwner)
        | bit(0200, QFileDevice::WriteOwner) | bit(0040, QFileDevice::ReadGroup)
        | bit(0020, QFileDevice::WriteGroup) | bit(0004, QFileDevice::ReadOther)
        | bit(0002, QFileDevice::WriteOther);
    if (const Result<> written = writeFileWhole(path, toText(), wanted); !written)
        return failure(QStringLiteral("Cannot write the settings file %1").arg(written.error()));
    return {};
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

// Finds or creates the section, which keeps section names unique regardless of case. The reference
// holds only until m_sections next changes.
IniFile::Section &IniFile::sectionFor(const QString &name)
{
    for (Section &s : m_sections) {
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s;
    }
    m_sections.append({name, {}});
    return m_sections.last();
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries) {
            // The length limit applies on reading only; the stored value stays whole and toText
            // writes it in full.
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value.left(kMaxValueLength);
        }
    }
    return defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = defaultValue;
    // A missing key reads as an empty text, which parseInteger refuses, so it takes the same path
    // to the default as a malformed number.
    if (!parseInteger(readString(section, key), value))
        return defaultValue;
    return value;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    // Text such as "true" is no integer and therefore yields the default.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section &s = sectionFor(section);
    const QString line = firstLine(value);
    for (Entry &e : s.entries) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            // An existing entry keeps its place and the spelling of its key; only the value
            // changes.
            e.value = line;
            return;
        }
    }
    s.entries.append({key, line});
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names.append(s.name);
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    // An unknown section and one without entries both give an empty list.
    QStringList names;
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries)
            names.append(e.key);
    }
    return names;
}

void IniFile::eraseSection(const QString &section)
{
    // Erasing a section that is not there changes nothing.
    m_sections.removeIf(
        [&](const Section &s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

} // namespace tessaris
