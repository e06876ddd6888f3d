#pragma once

// OpenGL in the engine tests. The test programs run on Qt's offscreen platform, whose windows
// cannot draw through OpenGL; a test that needs an OpenGL window (or a window on a real X
// server) runs its body again in a child process of the test program, on a private Xvfb with
// Qt's xcb platform and Mesa's software renderer (accepted by the engine with
// QUILLON_ENGINE_SOFTWARE_GL=1):
//
//     TEST(Suite, Name)
//     {
//         if (!enginetest::InOpenGlChild())
//             return enginetest::RunOnOpenGlDisplay();
//         ... the body, in the child ...
//     }

#include <support/xvfb.h>

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QProcess>

#include <gtest/gtest.h>

namespace enginetest {

inline constexpr char kOpenGlChild[] = "QUILLON_TEST_OPENGL_CHILD";

inline bool InOpenGlChild()
{
    return qEnvironmentVariableIsSet(kOpenGlChild);
}

// Runs the current test in the child; its failures, with its output, are this test's. Without
// OpenGL the child's X connection makes no OpenGL context (the engine window is then drawn by
// the raster painter).
inline void RunOnOpenGlDisplay(bool openGl = true)
{
    const auto x = testsupport::Xvfb::start({QStringLiteral("1920x1200x24")});
    ASSERT_TRUE(x) << "Xvfb did not start";
    const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(x->display()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QString::fromLatin1(kOpenGlChild), QStringLiteral("1"));
    if (openGl) {
        env.insert(QStringLiteral("QUILLON_ENGINE_SOFTWARE_GL"), QStringLiteral("1"));
        env.remove(QStringLiteral("QT_XCB_GL_INTEGRATION"));
    } else {
        env.remove(QStringLiteral("QUILLON_ENGINE_SOFTWARE_GL"));
        env.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    ASSERT_TRUE(child.waitForFinished(240000)) << "the child did not finish";
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// In the child: whether an OpenGL context can be made (the reason in *Why when not).
inline bool OpenGlWorks(QString *Why)
{
    QOpenGLContext context;
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface)) {
        *Why = QStringLiteral("no OpenGL context on ") + qEnvironmentVariable("DISPLAY");
        return false;
    }
    context.doneCurrent();
    return true;
}

} // namespace enginetest
