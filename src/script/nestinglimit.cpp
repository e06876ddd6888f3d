/*
 * Counts left-out start tags by name, so that each cancels one end tag spelled the same, letter
 * case included.
 */
#include "nestinglimit.h"

namespace script {

bool NestingLimit::leavesOutStart(const QString &name, qsizetype depth)
{
    if (depth < kMaxDepth)
        return false;
    ++m_leftOut[name];
    return true;
}

bool NestingLimit::leavesOutEnd(const QString &name)
{
    const auto it = m_leftOut.find(name);
    if (it == m_leftOut.end())
        return false;
    if (--it.value() == 0)
        m_leftOut.erase(it);
    return true;
}

} // namespace script
