/*
 * Shares one immutable table between threads through a mutex-guarded pointer. Writers swap the
 * pointer and never alter a table, so a reader may go on using the one it got from table() without
 * a lock.
 */
#include "languagedictionary.h"

namespace common {

LanguageDictionary::LanguageDictionary(const LanguageDictionary &other)
    : m_table(other.table())
{ }

LanguageDictionary &LanguageDictionary::operator=(const LanguageDictionary &other)
{
    if (this != &other) {
        // The other object's lock is released before this one is taken, so two opposite
        // assignments cannot deadlock.
        std::shared_ptr<const Table> taken = other.table();
        const std::lock_guard lock(m_mutex);
        m_table.swap(taken);
    } // the old table, if this held the last reference, is freed after the lock is released
    return *this;
}

std::shared_ptr<const LanguageDictionary::Table> LanguageDictionary::table() const
{
    const std::lock_guard lock(m_mutex);
    return m_table;
}

void LanguageDictionary::setTable(Table table)
{
    // Built before locking; after the swap fresh holds the old table and releases it once the lock
    // is gone.
    auto fresh = std::make_shared<const Table>(std::move(table));
    const std::lock_guard lock(m_mutex);
    m_table.swap(fresh);
}

void LanguageDictionary::reset()
{
    // Declared before the lock so that it is destroyed after it.
    std::shared_ptr<const Table> old;
    const std::lock_guard lock(m_mutex);
    m_table.swap(old);
}

bool LanguageDictionary::isNull() const
{
    const std::lock_guard lock(m_mutex);
    return m_table == nullptr;
}

} // namespace common
