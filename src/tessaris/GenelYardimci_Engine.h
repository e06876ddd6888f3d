#pragma once

// Text and value routines that the engine and its remote controls add to the general helpers.
// Every routine is re-entrant and has no state.

#include <QString>
#include <QStringList>
#include <QVariant>

// Text as a decimal integer written with digits only (no sign, no blanks, no other base);
// Default for anything else, including a value beyond the 32-bit range.
int DigitsToInt(const QString &Text, int Default);

// Clears List and fills it with the parts of Text between the Delimiters (each trimmed of blanks
// when TrimParts); the last part is added even when empty. An empty Text leaves List as it is.
void SplitToStringList(QStringList &List, const QString &Text, QChar Delimiter, bool TrimParts);

// The empty text for a null value or a list; otherwise the value's own conversion to text.
QString VariantToText(const QVariant &Value);

// Value when Lo <= Value <= Hi, else Default.
int InRangeOrDefault(int Value, int Lo, int Hi, int Default);

// Four dot-separated decimal numbers 0..255 (blanks around the text and the parts allowed; one
// trailing dot is accepted, as the dot splitter drops it).
bool IsValidIPv4(const QString &Text);

// The index of the first entry that contains Text (letter case counts); -1 when none does or when
// Text is empty.
int IndexOfContaining(const QStringList &List, const QString &Text);
