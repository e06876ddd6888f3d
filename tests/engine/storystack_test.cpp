#include <engine/pagepainter.h>
#include <engine/storystack.h>
#include <script/storydocuments.h>

#include <QImage>
#include <QThread>
#include <QThreadPool>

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

// The stories are laid out on the thread pool and painted here, also after those threads have
// ended: Qt keeps the font engine a block was last shaped with in its layout, and a thread's font
// engines go with the thread.
TEST(StoryStack, PaintsAfterTheThreadsThatLaidItOutEnded)
{
    QString html;
    for (int i = 0; i < 8; ++i)
        html += QStringLiteral("<h1 id=\"story%1abcdef\">Story %1</h1><p>Text of story %1</p>")
                    .arg(i, 2, 10, QLatin1Char('0'));
    const script::ScriptStyle style = script::ScriptStyle::fromCss(
        "body { font-size:60px; color:#ffffff; } h1 { background-color:#000000; }");
    QThreadPool *pool = QThreadPool::globalInstance();
    const int expiry = pool->expiryTimeout();
    pool->setExpiryTimeout(1);
    engine::StoryStack stack;
    stack.setScript(html, style, 900);
    // The pool's threads end once idle.
    pool->waitForDone();
    QThread::msleep(200);
    pool->setExpiryTimeout(expiry);
    const QImage strip
        = engine::paintStrip(stack.stories(), style, 900, false, 0, int(stack.height()));
    ASSERT_FALSE(strip.isNull());
    int ink = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x)
            ink += qAlpha(strip.pixel(x, y)) > 0 && qGray(strip.pixel(x, y)) > 128;
    EXPECT_GT(ink, 1000);
}
