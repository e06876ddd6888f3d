#include "jogdecoder.h"

#include <linux/input.h>

#include <algorithm>
#include <cstdlib>

namespace remote {

void JogDecoder::feed(const JogInput &input, QList<qint32> &codes)
{
    switch (input.type) {
    case EV_REL:
        if (input.code == REL_DIAL) {
            const auto counter = quint8(input.value);
            if (m_dial) {
                const int steps = qint8(quint8(counter - *m_dial));
                const qint32 code = steps < 0 ? jogcode::DialBack : jogcode::DialForward;
                for (int i = 0; i < std::abs(steps); ++i)
                    codes.append(code);
            }
            m_dial = counter;
        } else if (input.code == REL_WHEEL) {
            m_wheelInReport = true;
            const int position = std::clamp(input.value, -7, 7);
            if (position != m_shuttle) {
                m_shuttle = position;
                codes.append(jogcode::ShuttleCentre + position);
            }
        }
        break;
    case EV_KEY:
        // Only presses count: 0 is a release, 2 the kernel's auto-repeat.
        if (input.value == 1 && input.code >= BTN_MISC)
            codes.append(jogcode::FirstButton + (input.code - BTN_MISC));
        break;
    case EV_SYN:
        if (input.code == SYN_REPORT)
            endReport(codes);
        else if (input.code == SYN_DROPPED)
            reset();
        break;
    default:
        break;
    }
}

void JogDecoder::reset()
{
    m_dial.reset();
    m_wheelInReport = false;
}

void JogDecoder::endReport(QList<qint32> &codes)
{
    // The device sends the shuttle in every report while it is turned, so a report without it
    // means the ring was let go.
    if (!m_wheelInReport && m_shuttle != 0) {
        m_shuttle = 0;
        codes.append(jogcode::ShuttleCentre);
    }
    m_wheelInReport = false;
}

} // namespace remote
