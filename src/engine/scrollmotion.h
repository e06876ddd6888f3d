#pragma once

#include <QObject>

#include <optional>

struct TAyarEngine;

namespace engine {

class FrameTicker;
class MotionClock;

// What the motion asks of the engine window and its renderer. Main thread.
class ScrollTarget
{
public:
    virtual ~ScrollTarget() = default;

    virtual double frameHeight() const = 0;
    virtual double blockHeight() const = 0;
    // The engine window is on screen (a move outside a run then sends the output frame).
    virtual bool isShown() const = 0;
    // Moves the scrolled block to y (document row -y at the frame's top edge): the renderer is
    // told the visible rows -y .. frame height - y first and frees the pages that left its range.
    virtual void moveBlock(double y) = 0;
    // The output frame to the video output; `runEnded` after a run.
    virtual void sendFrame(bool runEnded) = 0;
    // The pictures of the renderer's active pages again: all of them, or the missing ones.
    virtual void refreshPages(bool all) = 0;
    // A run begins: the settings button hides and the blank screen is left.
    virtual void runStarting() = 0;
    // The mouse cursor over the prompter: hidden during a run when the settings ask for it.
    virtual void setCursorHidden(bool hidden) = 0;
};

// The prompter's motion: the signed speed (text moves up for a positive speed, 30 px per second
// per unit times the speed factor), start, stop, the block's position and its bounds, and the
// runs. A run is advanced by the frame ticker, one pass per presented frame, by the time between
// presented frames on the display's frame grid (read from the motion clock), at sub-pixel
// precision; nothing ticks while the text stands still.
// Every move starts from the block's current position, so a jump made during a run stands.
//
// The engine window's fixed members read and call these: FPrompterHiz is speed(),
// FPrompterSonHiz lastSpeed(), PrompterAktif isActive(), a stored KaydirKanal hasRun(); the
// speed setter is setSpeed(), PrompterBaslat start(), PrompterDurdur stop(), PrompterKonum
// position() / setPosition(), PrompterKonumOran percent(), SayfaBasaGit goToStart(),
// SayfaSonaGit goToEnd(), SayfaBastami isAtStart(), SayfaSondami isAtEnd().
//
// States: still (not active, no run); running (active, run); winding down after stop() during a
// run (active, run no longer stored) until the next pass carries out the run's end steps. A start
// while winding down is ignored; the end steps then set the speed to 0.
// Main thread only; reads the speed factor, boost and mouse settings at every pass.
class ScrollMotion : public QObject
{
    Q_OBJECT

public:
    ScrollMotion(ScrollTarget &target, const TAyarEngine &settings, MotionClock &clock,
                 FrameTicker &ticker, QObject *parent = nullptr);
    ~ScrollMotion() override;

    double speed() const { return m_speed; }
    double lastSpeed() const { return m_lastSpeed; }
    bool isActive() const { return m_active; }
    bool hasRun() const { return m_runStored; }

    // Clamps to -15..15 and starts the prompter when the speed is not 0.
    void setSpeed(double speed);
    void start();
    // Speed 0; a run winds down at its next pass, keeping the last speed.
    void stop();

    double position() const { return m_position; }
    // A bounded move of the block.
    void setPosition(double y);
    double percent() const;

    void goToStart();
    void goToEnd();
    bool isAtStart() const;
    bool isAtEnd() const;

    // The program is closing: a run ends at once, without its end steps, leaving the block where
    // it is.
    void shutdown();

    // One pass of a run for the frame presented at `frameTicks` (motion-clock ticks); connected
    // to the frame ticker.
    void tick(qint64 frameTicks);

private:
    struct Run
    {
        bool stopRequested = false;
        qint64 previousTicks = 0; // frame time of the last applied step
        double lastPosition = 0; // the position the run last set
    };

    void endRun(bool documentEnd);

    ScrollTarget &m_target;
    const TAyarEngine &m_settings;
    MotionClock &m_clock;
    FrameTicker &m_ticker;

    double m_speed = 0;
    double m_lastSpeed = 0;
    bool m_active = false;
    bool m_runStored = false;
    bool m_shuttingDown = false;
    double m_position = 0;
    std::optional<Run> m_run;
};

} // namespace engine
