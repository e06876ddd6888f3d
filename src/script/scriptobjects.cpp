#include "scriptobjects.h"

#include <script/element.h>

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

namespace script {

namespace {

// A family that holds every character of the text: symbols such as the flag are missing from
// the text fonts, and the platform's own fallback draws them far too small. One cache per
// thread: pages are painted on a worker thread too.
QString familyFor(const QFont &font, const QString &text)
{
    thread_local QHash<QString, QString> families;
    const QString key = font.family() + u'\n' + text;
    const auto found = families.constFind(key);
    if (found != families.constEnd())
        return *found;
    const auto holdsAll = [&](const QFont &f) {
        const QFontMetricsF metrics(f);
        for (const char32_t c : text.toUcs4())
            if (!metrics.inFontUcs4(c))
                return false;
        return true;
    };
    QString family = font.family();
    if (!holdsAll(font)) {
        for (const QString &candidate : QFontDatabase::families()) {
            QFont f(font);
            f.setFamilies({candidate});
            if (holdsAll(f)) {
                family = candidate;
                break;
            }
        }
    }
    families.insert(key, family);
    return family;
}

QFont afterFont(const QTextDocument *doc, const QTextFormat &format)
{
    // The script's characters inherit their size and family from the document's default font.
    QFont font = format.toCharFormat().font().resolve(doc->defaultFont());
    if (format.boolProperty(AfterBold))
        font.setBold(true);
    font.setFamilies({familyFor(font, format.stringProperty(AfterText))});
    return font;
}

} // namespace

QSizeF ScriptObjects::intrinsicSize(QTextDocument *doc, int, const QTextFormat &format)
{
    if (format.objectType() != AfterContentObject)
        return {0, 0};
    const QFontMetricsF metrics(afterFont(doc, format));
    const qreal padding = format.doubleProperty(AfterPadding);
    const QString text = format.stringProperty(AfterText);
    // The object sits on the baseline: its height is the ascent plus the padding below and above.
    return {metrics.horizontalAdvance(text) + 2 * padding, metrics.ascent() + 2 * padding};
}

void ScriptObjects::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int,
                               const QTextFormat &format)
{
    if (format.objectType() != AfterContentObject)
        return;
    const qreal padding = format.doubleProperty(AfterPadding);
    painter->save();
    const QColor background = format.colorProperty(AfterBackground);
    if (background.isValid())
        painter->fillRect(rect, background);
    // Drawn as a path: the glyph then takes the font exactly, whatever font the layout left on
    // the painter.
    const QFont font = afterFont(doc, format);
    QPainterPath path;
    path.addText(
        QPointF(rect.left() + padding, rect.top() + padding + QFontMetricsF(font).ascent()), font,
        format.stringProperty(AfterText));
    const QColor color = format.colorProperty(AfterColor);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(path, color.isValid() ? color : painter->pen().color());
    painter->restore();
}

void registerScriptObjects(QTextDocument *doc)
{
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    if (layout->handlerForObject(AfterContentObject))
        return;
    auto *objects = new ScriptObjects(doc);
    layout->registerHandler(EmptyElementObject, objects);
    layout->registerHandler(AfterContentObject, objects);
}

} // namespace script
