#pragma once

#include <QString>

#include <tl/expected.hpp>

namespace tessaris {

// The outcome of a parser or an I/O step: a value, or an error text meant for a user or a log.
template<typename T = void>
using Result = tl::expected<T, QString>;

inline tl::unexpected<QString> failure(const QString &message)
{
    return tl::unexpected<QString>(message);
}

} // namespace tessaris
