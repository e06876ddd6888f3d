#pragma once

// What the engine window tests share: clocks the tests move by hand, and a settings record whose
// files live in a test's own folder.

#include <engine/TAyarEngine.h>
#include <engine/motionclock.h>
#include <engine/spotbox.h>

#include <support/tempdir.h>

#include <QDateTime>

namespace enginetest {

// Nothing moves by itself: the clock stands still.
class StillClock final : public engine::MotionClock
{
public:
    qint64 ticks() const override { return 1000; }
};

class ManualSpotClock final : public engine::SpotClock
{
public:
    quint32 tickCount() const override { return m_ticks; }
    QDateTime now() const override { return m_now; }
    void advanceSeconds(int seconds)
    {
        m_ticks += quint32(seconds) * 1000u;
        m_now = m_now.addSecs(seconds);
    }

    quint32 m_ticks = 0xFFFFF000u; // wraps during the countdowns
    QDateTime m_now {QDate(2026, 3, 5), QTime(9, 5, 7)};
};

// The engine's record with its program and data folders in Dir, a frame of Width x Height, the
// speed factor 1 and any free port, registered as the program's record.
inline void UseTestSettings(TAyarEngine &ayar, const testsupport::TempDir &dir, int width = 1920,
                            int height = 1080)
{
    ayar.Program = TAyar::TProgram::Engine;
    ayar.DizinProgram = dir.path() + u'/';
    ayar.DizinCalisma = dir.path() + QStringLiteral("/data/");
    ayar.AyarDosyaEngine = ayar.DizinCalisma + QStringLiteral("QN Engine Settings.ini");
    ayar.YayinCerceveGenislik = width;
    ayar.YayinCerceveYukseklik = height;
    ayar.PromptHizCarpan = 1;
    ayar.NetPort = 0;
    TAyar::SetGlobal(&ayar);
}

} // namespace enginetest
