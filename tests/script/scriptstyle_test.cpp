/*
 * Checks how the prompter's CSS becomes a ScriptStyle. EditorStyleSheetText turns settings into a
 * style sheet, ScriptStyle::fromCss parses it, and the result is read in two ways: page-wide
 * values and applyToDocument for the document as a whole, and elementStyle for a single element
 * with its tag and attributes. The built-in default and a damaged style sheet are checked as well.
 */
#include <script/scriptstyle.h>

#include <common/editorstylesheet.h>

#include <QTextDocument>
#include <QTextFrame>

#include <gtest/gtest.h>

using namespace script;

namespace {

// Builds an element by hand, so that rule matching is tested without reading any HTML.
Element element(const QString &tag, QList<std::pair<QString, QString>> attributes = {})
{
    Element e;
    e.tag = tag;
    e.attributes = attributes;
    return e;
}

} // namespace

TEST(ScriptStyle, TranslatesThePrompterStyle)
{
    EditorStyleArgs a;
    // Colours are given as alpha, red, green and blue, so 0xFFFFFF00 is opaque yellow.
    a.Background = 0xFF000000;
    a.TextColor = 0xFFFFFF00;
    a.FontSize = 140;
    a.HeaderScale = 120;
    a.LineHeight = QStringLiteral("1.5");
    a.Rtl = true;
    a.Uppercase = true;
    a.Margins = true;
    a.Margin = 60;
    a.TextAlign = QStringLiteral("center");
    const ScriptStyle style = ScriptStyle::fromCss(EditorStyleSheetText(a));
    EXPECT_EQ(style.pageColor(), QColor(Qt::black));
    EXPECT_EQ(style.textColor(), QColor(Qt::yellow));
    EXPECT_EQ(style.font().pixelSize(), 140);
    EXPECT_EQ(style.font().families(),
              (QStringList {QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                            QStringLiteral("Sans-serif")}));
    EXPECT_EQ(style.font().capitalization(), QFont::AllUppercase);
    EXPECT_EQ(style.lineHeightPercent(), 150);
    EXPECT_TRUE(style.rightToLeft());

    QTextDocument doc;
    // The page margins end up on the root frame, and the direction and alignment in the default
    // text option, where they serve blocks that set none of their own.
    style.applyToDocument(&doc);
    EXPECT_EQ(doc.defaultTextOption().textDirection(), Qt::RightToLeft);
    EXPECT_EQ(doc.defaultTextOption().alignment(), Qt::AlignHCenter);
    EXPECT_EQ(doc.rootFrame()->frameFormat().leftMargin(), 60);
    EXPECT_EQ(doc.rootFrame()->frameFormat().rightMargin(), 60);

    const ElementStyle h1 = style.elementStyle(element(QStringLiteral("h1")));
    EXPECT_EQ(h1.fontPx, 168) << "120 % of 140 px";
    EXPECT_TRUE(h1.qtCss.contains(QStringLiteral("font-size: 168px;")));
    // The heading is inverted: its text takes the black of the page and its band the yellow of the
    // text.
    EXPECT_TRUE(h1.qtCss.contains(QStringLiteral("color: #000000;")));
    EXPECT_EQ(h1.band, QColor(Qt::yellow));
    EXPECT_EQ(h1.bandPadding, (QList<qreal> {10, 20, 10, 20}));

    const ElementStyle p = style.elementStyle(element(QStringLiteral("p")));
    EXPECT_TRUE(p.qtCss.contains(QStringLiteral("margin-top: 70px;"))) << "0.5em of 140 px";

    // Selectors match regardless of letter case; attribute and class selectors apply.
    EXPECT_TRUE(style.elementStyle(element(QStringLiteral("storypresenter")))
                    .qtCss.contains(QStringLiteral("background-color: #ff0000;")));
    EXPECT_TRUE(style.elementStyle(element(QStringLiteral("p"), {{"type", "comment"}}))
                    .qtCss.contains(QStringLiteral("color: OrangeRed;")));
    // One matching name among several in the class attribute is enough for the class selector.
    EXPECT_TRUE(
        style.elementStyle(element(QStringLiteral("span"), {{"class", "x hidden"}})).hidden);
    EXPECT_TRUE(style.elementStyle(element(QStringLiteral("HIDDEN"))).hidden);
    EXPECT_FALSE(style.elementStyle(element(QStringLiteral("p"))).hidden);

    const ElementStyle bookmark = style.elementStyle(element(QStringLiteral("bookmark")));
    EXPECT_EQ(bookmark.afterText, QString(QChar(0x2690)));
    EXPECT_EQ(bookmark.afterColor, QColor(Qt::red));
    EXPECT_EQ(bookmark.afterBackground, QColor(Qt::black));
    EXPECT_EQ(bookmark.afterPadding, 5);
    EXPECT_TRUE(bookmark.afterBold);

    const ElementStyle hr = style.elementStyle(element(QStringLiteral("hr")));
    EXPECT_EQ(hr.fixedHeight, 50);
    EXPECT_EQ(hr.band, QColor(QStringLiteral("gray")));
}

TEST(ScriptStyle, EngineDefaultAndBrokenText)
{
    const ScriptStyle engine = ScriptStyle::engineDefault();
    EXPECT_EQ(engine.fontPx(), 40);
    EXPECT_FALSE(engine.elementStyle(element(QStringLiteral("hidden"))).hidden)
        << "the default style hides nothing";
    QTextDocument doc;
    engine.applyToDocument(&doc);
    EXPECT_EQ(doc.rootFrame()->frameFormat().leftMargin(), 8);

    // Damage stays local. The unknown colour leaves textColor invalid while the 30 px beside it is
    // kept, and the h1 rule cut off in the middle does not stop the rules before it from being
    // read.
    const ScriptStyle broken = ScriptStyle::fromCss(QStringLiteral(
        "body { font-size: 30px; color: nonsense } p > span { color: red } h1 { padding"));
    EXPECT_EQ(broken.fontPx(), 30);
    EXPECT_FALSE(broken.textColor().isValid());
    EXPECT_TRUE(broken.elementStyle(element(QStringLiteral("span"))).qtCss.isEmpty())
        << "rules with combinators are left out";
}
