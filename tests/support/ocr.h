#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace testsupport {

// The text tesseract reads in a PNG file, on one thread; empty when tesseract fails. Options go to
// tesseract, for example {"--psm", "6"} to read one block of text.
QString readText(const QString &pngFile, const QStringList &options = {});

// The same for a picture, saved to pngFile first.
QString readText(const QImage &picture, const QString &pngFile, const QStringList &options = {});

} // namespace testsupport
