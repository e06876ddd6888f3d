#pragma once

// Reads a picture as a person would: the words tesseract OCR finds in it, one space between them.

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QString>

namespace ocr {

inline QString ReadWords(const QImage &picture)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return {};
    QProcess tesseract;
    // One thread: the tests run side by side already.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    tesseract.setProcessEnvironment(env);
    tesseract.start(QStringLiteral("tesseract"),
                    {QStringLiteral("stdin"), QStringLiteral("stdout"), QStringLiteral("--psm"),
                     QStringLiteral("6")});
    if (!tesseract.waitForStarted(10000))
        return {};
    tesseract.write(png);
    tesseract.closeWriteChannel();
    if (!tesseract.waitForFinished(60000))
        return {};
    return QString::fromUtf8(tesseract.readAllStandardOutput()).simplified();
}

// Whether a picture shows anything besides its most common colour over at least a share of it.
inline bool ShowsSomething(const QImage &picture, double share = 0.002)
{
    if (picture.isNull())
        return false;
    const QImage small = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb background = small.pixel(0, 0);
    qint64 other = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            other += small.pixel(x, y) != background;
    return other > share * small.width() * small.height();
}

} // namespace ocr
