#pragma once

// The three ways the command handlers read numbers from a command's text. Pure functions; any
// thread.

#include <tessaris/result.h>

#include <QString>
#include <QtGlobal>

namespace engine {

// An optional sign and decimal digits, nothing else (no blanks, no prefix), within 32 bits; an
// error for any other text. A command whose number fails this parse is an error of that client.
tessaris::Result<int> strictInt(const QString &text);

// The text without leading and trailing blanks and control characters, read as strictInt;
// fallback when it is not such a number.
int trimmedInt(const QString &text, int fallback);

// The whole text as strictInt does it, within 64 bits; fallback when it is not such a number
// (blanks around the digits make it invalid).
qint64 untrimmedInt64(const QString &text, qint64 fallback);

} // namespace engine
