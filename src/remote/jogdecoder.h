#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace remote {

// One kernel input event as read from a jog device's event node (type, code, value of
// struct input_event; the time stamp plays no part).
struct JogInput
{
    quint16 type = 0;
    quint16 code = 0;
    qint32 value = 0;
};

// Client event codes of the jog devices: 0 and 1 are one step of the jog dial backwards and
// forwards, 5..19 the shuttle ring at -7..+7 (12 is the centre), and buttons count from 60 in
// the order of the kernel's button codes (BTN_MISC = 0x100 gives 60).
namespace jogcode {
constexpr qint32 DialBack = 0;
constexpr qint32 DialForward = 1;
constexpr qint32 ShuttleCentre = 12;
constexpr qint32 FirstButton = 60;
} // namespace jogcode

// Turns the kernel's events of a Contour jog device into client event codes. The dial is an
// absolute 8-bit counter that wraps, so steps are differences modulo 256; the counter's value
// before the first report is unknown, so the first report only sets the reference. A relative
// value of 0 is never delivered, so the shuttle's return to the centre shows as a report
// without REL_WHEEL and is synthesised at the report's end. Pure: no device, no clock.
class JogDecoder
{
public:
    // Takes one event; appends the client event codes it completes to codes.
    void feed(const JogInput &input, QList<qint32> &codes);

    // Forgets the open report and the dial reference (after the kernel dropped events).
    void reset();

private:
    void endReport(QList<qint32> &codes);

    std::optional<quint8> m_dial; // last dial counter, none until the first report
    int m_shuttle = 0; // last shuttle position passed on, -7..+7
    bool m_wheelInReport = false; // the open report carried REL_WHEEL
};

} // namespace remote
