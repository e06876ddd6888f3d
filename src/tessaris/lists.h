#pragma once

#include <QString>
#include <QStringList>

// With Contains, the index of the first item that contains Text (letter case counts); without,
// the index of the first item equal to Text regardless of the case of the letters A to Z; -1
// when there is none. An empty Text is contained in no item.
int ListIndexOfText(const QStringList &List, const QString &Text, bool Contains);
