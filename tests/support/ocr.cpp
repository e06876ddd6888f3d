/*
 * Runs the tesseract program on a PNG file and returns its output, either as plain text or, for
 * findWord, as a table of word boxes. The picture overload and findWord both save an image first
 * and end in the file overload, so an empty string stands for a failed save or run as well as for
 * a blank picture.
 */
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
    // Also false when the program could not be started, so a machine without tesseract gives an
    // empty text.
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

QPoint findWord(const QImage &shot, const QRect &area, const QString &word, const QString &pngFile)
{
    const QString words = readText(
        shot.copy(area).scaled(area.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
        pngFile, {QStringLiteral("tsv")});
    // level page block paragraph line word left top width height confidence text
    for (const QString &row : words.split(u'\n')) {
        const QStringList f = row.split(u'\t');
        // Rows with fewer columns, such as the empty one after the last newline, are passed over.
        if (f.size() == 12 && f[11].contains(word)) {
            // Boxes are in doubled pixels relative to the area. With the area at x 100, left 40
            // and width 20 give (40 + 10) / 2 = 25, so x is 125 in the shot.
            return area.topLeft()
                + QPoint((f[6].toInt() + f[8].toInt() / 2) / 2,
                         (f[7].toInt() + f[9].toInt() / 2) / 2);
        }
    }
    return {};
}

} // namespace testsupport
