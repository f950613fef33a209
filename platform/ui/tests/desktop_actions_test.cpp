#include "platform/ui/desktop_actions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrl>

#include <fstream>

using namespace tavlo::platform;

namespace {

QApplication* App()
{
    static int argc = 1;
    static char name[] = "platform_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

TEST(PlayWaveFile, FailuresStaySilentAndReturnAtOnce)
{
    App();
    QTemporaryDir dir;
    const std::string notWave = dir.filePath("start.wav").toStdString();
    std::ofstream(notWave) << "no sound in here";
    QElapsedTimer clock;
    clock.start();
    PlayWaveFile(dir.filePath("missing.wav").toStdString());
    PlayWaveFile(notWave);
    PlayWaveFile("");
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_LT(clock.elapsed(), 5000);
}

TEST(DesktopActions, HooksRecordInsteadOfActing)
{
    std::string played;
    QUrl opened;
    SetPlayWaveHook([&](const std::string& path) { played = path; });
    SetOpenAddressHook([&](const QUrl& url) {
        opened = url;
        return true;
    });
    PlayWaveFile("/opt/tavlo/start.wav");
    EXPECT_TRUE(OpenAddress(QUrl("https://example.org/ahnen")));
    SetPlayWaveHook(nullptr);
    SetOpenAddressHook(nullptr);
    EXPECT_EQ(played, "/opt/tavlo/start.wav");
    EXPECT_EQ(opened, QUrl("https://example.org/ahnen"));
    EXPECT_FALSE(OpenAddress(QUrl()));
}

} // namespace
