#pragma once

// The prompter style sheet as Qt can apply it. The style travels as CSS text (the engine applies
// what it was sent), and QTextDocument ignores much of that CSS: camelCase selectors, em sizes,
// padding, display:none, ::after content, direction, percentage heading sizes. ScriptStyle parses
// the text once and answers, per element, with CSS that Qt understands (injected by the reader)
// and with what the layer draws itself (bands with padding, the end bar, after-content).

#include <script/element.h>

#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QString>

class QTextDocument;

namespace script {

struct ElementStyle
{
    QString qtCss; // declarations for Qt, "name: value;" each
    bool hidden = false; // display:none
    qreal fontPx = 0; // the element's own font size in px, 0 when the style sets none
    QColor band; // block background painted by the layer (with padding)
    QList<qreal> bandPadding {0, 0, 0, 0}; // left, top, right, bottom
    qreal fixedHeight = 0; // block height (the end bar)
    QString afterText; // ::after content
    QColor afterColor;
    QColor afterBackground;
    qreal afterPadding = 0;
    bool afterBold = false;
};

class ScriptStyle
{
public:
    ScriptStyle();
    // Parses a style sheet; unknown rules and declarations are ignored, nothing fails.
    static ScriptStyle fromCss(const QString &css);
    // The engine's style until the studio sends one: "body { margin:8 8; font-size:40px;} ".
    static ScriptStyle engineDefault();

    const QString &css() const { return m_css; }

    // Document level (html and body rules).
    QColor pageColor() const { return m_pageColor; }
    QColor textColor() const { return m_textColor; }
    QFont font() const { return m_font; }
    qreal fontPx() const { return m_fontPx; }
    bool rightToLeft() const { return m_rtl; }

    // What the style gives one element (cached per tag, class and type).
    ElementStyle elementStyle(const Element &element) const;

    // Sets the document's default font, text options and page margins. Block and character
    // formats come from the reader.
    void applyToDocument(QTextDocument *doc) const;
    qreal lineHeightPercent() const { return m_lineHeightPercent; }

private:
    struct Selector
    {
        QString tag; // lower case; empty for any
        QStringList classes;
        QList<std::pair<QString, QString>> attributes; // value empty: presence only
        bool after = false;
        int specificity = 0;
    };
    struct Rule
    {
        Selector selector;
        QList<std::pair<QString, QString>> declarations; // names lower case
        int order = 0;
    };

    bool matches(const Selector &s, const Element &e) const;
    ElementStyle computeStyle(const Element &e) const;
    qreal lengthPx(const QString &value, qreal emPx) const;

    QString m_css;
    QList<Rule> m_rules;
    QColor m_pageColor;
    QColor m_textColor;
    QFont m_font;
    qreal m_fontPx = 0;
    qreal m_marginLeft = 8;
    qreal m_marginRight = 8;
    qreal m_marginTop = 8;
    qreal m_marginBottom = 8;
    qreal m_lineHeightPercent = 0;
    Qt::Alignment m_align;
    bool m_rtl = false;
    bool m_uppercase = false;
    bool m_breakWords = false;
    mutable QHash<QString, ElementStyle> m_cache; // one per copy: a copy may go to another thread
};

} // namespace script
