#include "HtmlYardimci.h"

#include <QTextDocument>
#include <QUrl>
#include <QVariant>

namespace {

// A document that never loads what a fragment refers to: pasted HTML may name any file or
// address, and the plain text needs none of it.
class TextOnlyDocument : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

QString RgbToHtmlColor(int R, int G, int B)
{
    const auto hex = [](int v) {
        return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    };
    return u'#' + hex(R) + hex(G) + hex(B);
}

QString ArgbToHtmlColor(quint32 Color)
{
    return RgbToHtmlColor(int((Color >> 16) & 0xFF), int((Color >> 8) & 0xFF), int(Color & 0xFF));
}

QString ColorRefToHtmlColor(quint32 Color)
{
    // Six hexadecimal digits, then their pairs in reverse order: blue-green-red becomes "#RRGGBB".
    const QString digits = QStringLiteral("%1").arg(Color, 6, 16, QLatin1Char('0')).toUpper();
    return u'#' + digits.mid(4, 2) + digits.mid(2, 2) + digits.mid(0, 2);
}

void SplitHtmlRuns(const QString &Html, TMetinDizi &Runs)
{
    Runs.clear();
    int index = 1;
    int start = 0;
    int end = 0;
    while (FindDelimited(Html, index, QStringLiteral("<"), QStringLiteral(">"), start, end)) {
        if (start > index)
            Runs.append(Html.mid(index - 1, start - index));
        Runs.append(CollapseWhitespace(Html.mid(start - 1, end - start + 1)));
        index = end + 1;
    }
    Runs.append(Html.mid(index - 1));
}

QString StripFontSizes(const QString &Html)
{
    TMetinDizi runs;
    SplitHtmlRuns(Html, runs);
    for (QString &run : runs) {
        if (run.startsWith(QStringLiteral("<font ")))
            run = ReplaceDelimited(run, {}, QStringLiteral(" size=\""), QStringLiteral("\""), {},
                                   true, true);
        if (run.contains(QStringLiteral(" style=\"")))
            run = ReplaceDelimited(run, {}, QStringLiteral("font-size:"), QStringLiteral("px"), {},
                                   true, true);
    }
    return JoinTexts(runs, {});
}

QString HtmlToPlainText(const QString &Html)
{
    TextOnlyDocument document;
    document.setHtml(Html);
    QString text = document.toPlainText();
    // Pictures and other objects show no text.
    text.remove(QChar::ObjectReplacementCharacter);
    return text.replace(u'\n', QStringLiteral("\r\n"));
}
