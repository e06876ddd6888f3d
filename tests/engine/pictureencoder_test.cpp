#include <common/TProYardimci_Goruntu.h>
#include <engine/pictureencoder.h>

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kWaitMs = 20000;

struct Delivered
{
    quint64 client;
    QSize size;
};

// An encoder over a 200 x 100 frame that counts the frames taken and collects what it delivers.
class PictureEncoderTest : public ::testing::Test
{
protected:
    PictureEncoderTest()
    {
        m_frame.fill(Qt::darkCyan);
        QObject::connect(
            &m_encoder, &engine::PictureEncoder::pictureReady,
            [this](quint64 client, const tessaris::Result<QByteArray> &picture) {
                ASSERT_TRUE(picture);
                delivered.push_back({client, TProYardimci::GoruntuKodCoz(*picture).size()});
            });
    }

    bool waitDelivered(size_t count)
    {
        return QTest::qWaitFor([&] { return delivered.size() >= count; }, kWaitMs);
    }

    QImage m_frame {200, 100, QImage::Format_RGB32};
    int framesTaken = 0;
    std::vector<Delivered> delivered;
    engine::PictureEncoder m_encoder {[this] {
                                          ++framesTaken;
                                          return m_frame;
                                      },
                                      2};
};

} // namespace

// Requests that come while a client's picture is being made wait, the latest in place of the
// earlier ones; its next picture starts only once the first is delivered.
TEST_F(PictureEncoderTest, ALaterRequestReplacesTheWaitingOne)
{
    m_encoder.request(1, 50);
    m_encoder.request(1, 20);
    m_encoder.request(1, 30);
    EXPECT_EQ(m_encoder.inFlight(), 1);
    EXPECT_EQ(m_encoder.waiting(), 1);
    EXPECT_EQ(framesTaken, 1);
    ASSERT_TRUE(waitDelivered(2));
    EXPECT_EQ(framesTaken, 2);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].size, QSize(100, 50));
    EXPECT_EQ(delivered[1].size, QSize(60, 30));
    EXPECT_EQ(m_encoder.inFlight(), 0);
    EXPECT_EQ(m_encoder.waiting(), 0);
}

// No more frames are held than there are workers; the others wait their turn in order.
TEST_F(PictureEncoderTest, AtMostOnePicturePerWorkerIsMadeAtOnce)
{
    for (quint64 client = 1; client <= 5; ++client)
        m_encoder.request(client, 10);
    EXPECT_EQ(m_encoder.inFlight(), 2);
    EXPECT_EQ(m_encoder.waiting(), 3);
    EXPECT_EQ(framesTaken, 2);
    ASSERT_TRUE(waitDelivered(5));
    std::vector<quint64> clients;
    for (const Delivered &d : delivered)
        clients.push_back(d.client);
    std::sort(clients.begin(), clients.end());
    EXPECT_EQ(clients, (std::vector<quint64> {1, 2, 3, 4, 5}));
    EXPECT_EQ(framesTaken, 5);
}

// A client that has gone gets nothing: neither the picture being made nor the waiting one.
TEST_F(PictureEncoderTest, AForgottenClientGetsNothing)
{
    m_encoder.request(1, 100);
    m_encoder.request(1, 100);
    m_encoder.request(2, 10);
    m_encoder.forget(1);
    EXPECT_EQ(m_encoder.waiting(), 0);
    ASSERT_TRUE(waitDelivered(1));
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_encoder.inFlight() == 0; }, kWaitMs));
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].client, 2u);
    EXPECT_EQ(framesTaken, 2);
}
