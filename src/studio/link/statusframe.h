#pragma once

// Reads the engine's status and speed frames (the DURUM element of their body). Pure text work
// with the delimiter routines; any thread.

#include <common/TEngineDurum.h>

#include <QString>

#include <optional>

namespace studio {

// The first "<DURUM " ... "/>" block of a frame body, both ends included; empty when none.
QString durumElement(const QString &body);

// The attribute Name of a DURUM element: the text between ' Name="' and the next '"', trimmed,
// with the engine's character references resolved; empty when missing.
QString durumAttribute(const QString &element, const QString &name);

// A decimal integer read from the start of Text (an optional sign, then digits; what follows
// them is ignored); 0 when Text does not start with a number.
int leadingInteger(const QString &text);

// The engine status of a DURUM/BILGI body. Without a DURUM element every number is 0 and the
// active story empty.
TEngineDurum readStatus(const QString &body);

// The speed of a HIZ frame body: its DURUM element's Hiz attribute, only when it is a valid
// integer.
std::optional<int> readSpeed(const QString &body);

} // namespace studio
