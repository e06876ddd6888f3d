#pragma once

#include <tessaris/result.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessaris {

// A settings file with the profile rules of the original ini files: section and key names match
// regardless of letter case, each value is one line read up to 2047 characters, integers are
// decimal and an unusable one reads as the default, Booleans are written 1 or 0 and read true for
// every integer but 0, a missing file or key reads as the default. Text is UTF-8 (a byte-order
// mark is accepted). QSettings is not used: it would read "Arial, Helvetica" as a list.
// One owner; not shared between threads.
class IniFile
{
public:
    static constexpr int kMaxValueLength = 2047;

    IniFile() = default;

    static IniFile parse(const QByteArray &text);
    // A missing or unreadable file gives an empty settings file: reading never fails.
    static IniFile load(const QString &path);

    QByteArray toText() const;
    // Writes the whole file in one step (a temporary file renamed over the old one), with the
    // given permission bits (by default readable and writable by its user only); the error names
    // the file.
    Result<> save(const QString &path, int permissions = 0600) const;

    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = {}) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // A value holding a line break is cut before it, as reading it back would.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

    QStringList sections() const;
    QStringList keys(const QString &section) const;
    void eraseSection(const QString &section);

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    const Section *findSection(const QString &name) const;
    Section &sectionFor(const QString &name);

    QList<Section> m_sections; // in file order; new sections and keys are appended
};

} // namespace tessaris
