#pragma once

#include <QByteArray>
#include <QImage>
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

// The whole screen of $DISPLAY as the X server holds it, through xwd and ImageMagick, saved as
// Folder/Name.png (and copied to $QUILLON_TEST_SHOTS when that names a folder); null when they
// fail.
QImage screenshot(const QString &folder, const QString &name);

} // namespace testsupport
