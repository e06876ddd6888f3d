#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <memory>

namespace testsupport {

// A private X server for one test suite: Xvfb on a free display (it reports the number it
// took), DISPLAY pointed at it while the object lives. Started and stopped by the tests.
class Xvfb
{
public:
    // One X screen of each size ("WIDTHxHEIGHTxDEPTH"), and further server options (such as
    // "-extension", "MIT-SHM" to leave an extension out). Null when Xvfb is not installed or did
    // not start.
    static std::unique_ptr<Xvfb> start(const QStringList &screens = {QStringLiteral("640x480x24")},
                                       const QStringList &options = {});
    ~Xvfb();

    QByteArray display() const { return m_display; }

private:
    QProcess m_process;
    QByteArray m_display;
    QByteArray m_previousDisplay;
};

} // namespace testsupport
