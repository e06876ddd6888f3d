#pragma once

#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

namespace common {

// The texts of the loaded language file, keyed "Section_Name". Lookups run on any thread while the
// main thread may load another language, so the dictionary is never changed in place: a load
// builds a new table and swaps it in whole under the holder's lock, and a reader takes the table
// pointer under that lock and reads it unlocked (it sees the complete old or the complete new
// texts). Copying the holder copies the pointer (cheap); the copy keeps the table it was taken
// with, so a settings snapshot handed to a worker keeps a stable language.
class LanguageDictionary
{
public:
    using Table = QHash<QString, QString>;

    LanguageDictionary() = default;
    LanguageDictionary(const LanguageDictionary &other);
    LanguageDictionary &operator=(const LanguageDictionary &other);

    // The current table, or null when no language file was loaded (or after reset()).
    std::shared_ptr<const Table> table() const;
    void setTable(Table table);
    // Drops the table: the holder is absent again.
    void reset();
    bool isNull() const;

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const Table> m_table; // guarded by m_mutex
};

} // namespace common
