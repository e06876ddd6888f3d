/*
 * Exercises TMosOturum, which turns the raw UTF-16BE bytes of one connection into whole MOS
 * messages. Bytes go in through VeriEkle in pieces of whatever size; MesajKes is then called until
 * it returns false, and what is not yet complete stays in Havuz. When the unfinished text passes
 * the limit given to the constructor, SinirAsildi says so and Reddet gives the message up: its
 * held head comes out later, marked as refused, once its closing tag has been seen.
 */
#include <newsroom/TMosOturum.h>

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// QStringEncoder adds no byte order mark unless asked, so the bytes begin with the first character
// of the text.
QByteArray Utf16Be(const QString &text)
{
    QStringEncoder encoder(QStringConverter::Utf16BE);
    return encoder.encode(text);
}

// The loop goes by the return value and not by the text, since an empty string is a valid cut: it
// stands for a "</mos>" without a message.
QStringList Cut(TMosOturum &oturum)
{
    QStringList messages;
    QString mesaj;
    while (oturum.MesajKes(mesaj))
        messages << mesaj;
    return messages;
}

} // namespace

TEST(TMosOturum, DecodesAMessageSplitAtEveryByte)
{
    // A character outside the basic plane is a surrogate pair: four bytes that may be split
    // anywhere, as may the two bytes of every other character.
    const QString message = QString::fromUtf8("<mos><roSlug>Çağ 😀 €</roSlug></mos>");
    const QByteArray bytes = Utf16Be(message);
    // Odd steps break the two-byte units apart, and step 2 puts the two surrogates of the emoji
    // into separate reads.
    for (int step = 1; step <= 5; ++step) {
        SCOPED_TRACE(step);
        TMosOturum oturum(1000);
        QStringList messages;
        for (int at = 0; at < bytes.size(); at += step) {
            oturum.VeriEkle(bytes.mid(at, step));
            messages += Cut(oturum);
            // Before the last piece the closing tag is incomplete, so nothing may be cut yet.
            if (at + step < bytes.size()) {
                EXPECT_TRUE(messages.isEmpty());
            }
        }
        EXPECT_EQ(messages, QStringList {message});
        EXPECT_TRUE(oturum.Havuz.isEmpty());
    }
}

TEST(TMosOturum, CutsMessagesAndDropsTheTextAround)
{
    struct Case
    {
        const char *what;
        QString input;
        QStringList cut; // empty entries: a "</mos>" with no message before it
        QString left;
    };
    const Case cases[] = {
        {"two messages in one read",
         "<mos>a</mos><mos>b</mos>",
         {"<mos>a</mos>", "<mos>b</mos>"},
         ""},
        {"text before and between",
         "x<mos>a</mos>y\r\n<mos>b</mos>",
         {"<mos>a</mos>", "<mos>b</mos>"},
         ""},
        {"a closing tag without an opening one",
         "junk</mos><mos>a</mos>",
         {"", "<mos>a</mos>"},
         ""},
        {"an unfinished message waits", "<mos>a</mos><mos>b</mo", {"<mos>a</mos>"}, "<mos>b</mo"},
        {"a heartbeat", "<mos><heartbeat/></mos>", {"<mos><heartbeat/></mos>"}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TMosOturum oturum(1000);
        oturum.VeriEkle(Utf16Be(c.input));
        EXPECT_EQ(Cut(oturum), c.cut);
        EXPECT_EQ(oturum.Havuz, c.left);
    }
}

TEST(TMosOturum, FindsAClosingTagSplitBetweenReads)
{
    TMosOturum oturum(1000);
    QStringList messages;
    // No single read holds the whole "</mos>", so the search has to reach back into text that was
    // already looked at.
    for (const char *piece : {"<mos>abc</m", "o", "s", ">"}) {
        oturum.VeriEkle(Utf16Be(QString::fromLatin1(piece)));
        messages += Cut(oturum);
    }
    EXPECT_EQ(messages, QStringList {"<mos>abc</mos>"});
}

TEST(TMosOturum, ReportsAnUnfinishedMessagePastTheLimit)
{
    TMosOturum oturum(100);
    // Five characters of "<mos>" and 95 of filling make exactly 100, which is still allowed; the
    // one added below makes 101.
    oturum.VeriEkle(Utf16Be(QStringLiteral("<mos>") + QString(95, u'x')));
    Cut(oturum);
    EXPECT_FALSE(oturum.SinirAsildi());
    oturum.VeriEkle(Utf16Be(QStringLiteral("x")));
    Cut(oturum);
    EXPECT_TRUE(oturum.SinirAsildi());
}

TEST(TMosOturum, ARefusedMessageKeepsItsHeadAndDropsTheRestUpToItsEnd)
{
    const QString head = QStringLiteral("<mos><messageID>9</messageID><roCreate>");
    // The refused message's "</mos>" split between reads at every place.
    for (int split = 0; split < 6; ++split) {
        SCOPED_TRACE(split);
        TMosOturum oturum(100);
        // The head has 39 characters, so with the filling 239 are held against a limit of 100. The
        // junk in front is not part of the message.
        oturum.VeriEkle(Utf16Be(QStringLiteral("junk") + head + QString(200, u'x')));
        EXPECT_TRUE(Cut(oturum).isEmpty());
        ASSERT_TRUE(oturum.SinirAsildi());
        oturum.Reddet();
        EXPECT_EQ(oturum.Tutulan(), 0);
        const QString rest = QString(5000, u'y') + QStringLiteral("</mos>")
            + QStringLiteral("<mos>next</mos><mos>half");
        // The first read ends after 0 to 5 of the six characters of "</mos>".
        const qsizetype at = 5000 + split;
        oturum.VeriEkle(Utf16Be(rest.left(at)));
        // Leaves room for a closing tag that has just begun, at most five characters here, but not
        // for the 5000 of filling.
        EXPECT_LT(oturum.Tutulan(), 10) << "a refused message is not held";
        QString mesaj;
        EXPECT_FALSE(oturum.MesajKes(mesaj));
        oturum.VeriEkle(Utf16Be(rest.mid(at)));
        bool reddedildi = false;
        ASSERT_TRUE(oturum.MesajKes(mesaj, &reddedildi));
        EXPECT_TRUE(reddedildi);
        // What was held at the moment of refusal comes back, so the identifiers can still be read
        // from it. The text that followed and the closing tag are missing.
        EXPECT_EQ(mesaj, head + QString(200, u'x'));
        ASSERT_TRUE(oturum.MesajKes(mesaj, &reddedildi));
        EXPECT_FALSE(reddedildi);
        EXPECT_EQ(mesaj, u"<mos>next</mos>");
        EXPECT_FALSE(oturum.MesajKes(mesaj));
        EXPECT_EQ(oturum.Havuz, u"<mos>half");
    }
}
