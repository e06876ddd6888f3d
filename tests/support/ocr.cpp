#include "ocr.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace testsupport {

QString readText(const QString &pngFile, const QStringList &options)
{
    QProcess tesseract;
    QProcessEnvironment single = QProcessEnvironment::systemEnvironment();
    single.insert(QStringLiteral("OMP_THREAD_LIMIT"), QStringLiteral("1"));
    tesseract.setProcessEnvironment(single);
    tesseract.start(QStringLiteral("tesseract"),
                    QStringList {pngFile, QStringLiteral("stdout")} + options);
    if (!tesseract.waitForFinished(60000))
        return {};
    return QString::fromUtf8(tesseract.readAllStandardOutput());
}

QString readText(const QImage &picture, const QString &pngFile, const QStringList &options)
{
    if (!picture.save(pngFile))
        return {};
    return readText(pngFile, options);
}

} // namespace testsupport
