#include <remote/TJogContour.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

enum class Event { Fark, Jog, Buton, None };

struct DispatchCase
{
    qint32 lEvent;
    Event event;
    int deger;
};

const DispatchCase kDispatchCases[] = {
    {0, Event::Fark, -1},   {1, Event::Fark, 1},    {5, Event::Jog, -7},    {12, Event::Jog, 0},
    {19, Event::Jog, 7},    {4, Event::Buton, 4},   {20, Event::Buton, 20}, {60, Event::Buton, 60},
    {74, Event::Buton, 74}, {-1, Event::Buton, -1}, // negative codes count as large
};

} // namespace

TEST(TJogContour, RaisesOneEventPerClientCode)
{
    TJogContour jog;
    QSignalSpy fark(&jog, &TJogContour::OnJogFark);
    QSignalSpy shuttle(&jog, &TJogContour::OnJog);
    QSignalSpy buton(&jog, &TJogContour::OnJogButon);
    for (const DispatchCase &c : kDispatchCases) {
        SCOPED_TRACE(c.lEvent);
        fark.clear();
        shuttle.clear();
        buton.clear();
        jog.Shuttle_OnInputEventCallback(c.lEvent, TJogContourCihaz::ContourPro2);
        QSignalSpy *raised = c.event == Event::Fark ? &fark
            : c.event == Event::Jog                 ? &shuttle
                                                    : &buton;
        EXPECT_EQ(fark.size() + shuttle.size() + buton.size(), 1);
        ASSERT_EQ(raised->size(), 1);
        EXPECT_EQ(raised->at(0).at(0).toInt(), c.deger);
        EXPECT_EQ(raised->at(0).at(1).value<TJogContourCihaz>(), TJogContourCihaz::ContourPro2);
    }
}

TEST(TJogContour, KnowsTheContourDevicesByTheirIds)
{
    EXPECT_EQ(remote::contourKind(0x0b33, 0x0010), TJogContourCihaz::ContourPro);
    EXPECT_EQ(remote::contourKind(0x0b33, 0x0020), TJogContourCihaz::ContourExpress);
    EXPECT_EQ(remote::contourKind(0x0b33, 0x0030), TJogContourCihaz::ContourPro2);
    EXPECT_EQ(remote::contourKind(0x0b33, 0x0040), std::nullopt);
    EXPECT_EQ(remote::contourKind(0x046d, 0x0020), std::nullopt);
}
