#include <engine/storystack.h>
#include <script/storydocuments.h>

#include <gtest/gtest.h>

// The renderer reads stories side by side; the layer's own stack is the reference for where
// everything lands.
TEST(StoryStack, StacksAsTheScriptLayerDoes)
{
    QString html = "<p id=\"intro\">Before the stories</p>";
    for (int i = 0; i < 30; ++i) {
        html += QStringLiteral("<h1 id=\"story%1abcdef\" name=\"%1\"><pagenum>%1</pagenum>Story<br>"
                               "two lines</h1><p>Text of %1</p><p class=\"hidden\">hidden</p>"
                               "<storyPresenter>Anchor</storyPresenter><p>More</p>")
                    .arg(i, 2, 10, QLatin1Char('0'));
        if (i == 17)
            html += "<p>read <promptercursor/>here</p>";
    }
    html += "<h1>No id</h1><p>end</p>\r\n<hr>\r\n";
    const QString css = "body { margin:8 8; font-size:60px;} h1 { padding:12px; "
                        "background-color:#ffffff; } .hidden { display:none }";

    script::StoryDocuments reference;
    reference.setStyle(script::ScriptStyle::fromCss(css));
    reference.setWidth(900);
    reference.setScript(html);

    engine::StoryStack stack;
    stack.setScript(html, script::ScriptStyle::fromCss(css), 900);

    EXPECT_EQ(stack.height(), reference.height());
    const QList<script::HeadingPosition> expected = reference.headings();
    const QList<engine::Heading> headings = stack.headings();
    ASSERT_EQ(headings.size(), expected.size());
    ASSERT_EQ(headings.size(), 31);
    for (qsizetype i = 0; i < headings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(headings[i].id, expected[i].id);
        EXPECT_EQ(headings[i].top, expected[i].y);
    }
    for (const QString id : {"intro", "story05abcdef", "story29abcdef", "", "none"}) {
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(stack.elementY(id), reference.elementY(id));
    }
    EXPECT_GT(stack.cursorY(), headings[17].top);
    EXPECT_EQ(stack.cursorY(), reference.cursorY());
}

TEST(StoryStack, AnEmptyScriptIsOneEmptyStory)
{
    engine::StoryStack stack;
    stack.setScript("", script::ScriptStyle::engineDefault(), 500);
    EXPECT_TRUE(stack.headings().isEmpty());
    EXPECT_EQ(stack.cursorY(), -1);
}
