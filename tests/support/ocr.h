#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

namespace testsupport {

// The text tesseract reads in a PNG file, on one thread; empty when tesseract fails. Options go to
// tesseract, for example {"--psm", "6"} to read one block of text.
QString readText(const QString &pngFile, const QStringList &options = {});

// The same for a picture, saved to pngFile first.
QString readText(const QImage &picture, const QString &pngFile, const QStringList &options = {});

// Where tesseract reads a word holding Word inside Area of Shot (enlarged twice, so that
// small text reads well): the word's centre in Shot; a null point when it is not read. The
// enlarged area is saved to pngFile for tesseract.
QPoint findWord(const QImage &shot, const QRect &area, const QString &word, const QString &pngFile);

} // namespace testsupport
