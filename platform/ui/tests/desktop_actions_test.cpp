/*
 * Tests the desktop actions without playing or opening anything. Failing sound files must return
 * at once without creating a sound effect, the hooks must receive the calls, and OpenDocument must
 * route links, documents and programs as the table of cases lists.
 */
#include "platform/ui/desktop_actions.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSoundEffect>
#include <QTemporaryDir>
#include <QUrl>

#include <fstream>

using namespace tavlo::platform;

namespace {

// One QApplication serves all tests and is never destroyed; argc and argv are static because the
// application keeps referring to them.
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
    // A text file with a .wav ending.
    const std::string notWave = dir.filePath("start.wav").toStdString();
    std::ofstream(notWave) << "no sound in here";
    // Another kind of RIFF file under a sound's name.
    const std::string video = dir.filePath("video.wav").toStdString();
    // The explicit length of 12 keeps the embedded zero bytes, and AVI in place of WAVE at offset
    // 8 must be rejected.
    std::ofstream(video, std::ios::binary) << std::string("RIFF\x04\0\0\0AVI ", 12);
    QElapsedTimer clock;
    clock.start();
    PlayWaveFile(dir.filePath("missing.wav").toStdString());
    PlayWaveFile(notWave);
    PlayWaveFile(video);
    // A folder and an empty path both fail the regular-file check.
    PlayWaveFile(dir.path().toStdString());
    PlayWaveFile("");
    // Processing events gives any queued load or deletion the chance to run before the check.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_LT(clock.elapsed(), 5000);
    // Nothing was handed to the sound system: no effect is left loading when
    // the process ends.
    EXPECT_TRUE(App()->findChildren<QSoundEffect*>().isEmpty());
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
    // With the hook cleared, an invalid address is refused before the desktop is asked.
    EXPECT_FALSE(OpenAddress(QUrl()));
}

} // namespace

namespace {

// Files and links from imported data reach the desktop only as documents.
TEST(OpenDocument, LinksGoAsAddressesFilesByContentAndProgramsNever)
{
    App();
    QTemporaryDir dir;
    // Writes a file into the temporary folder, optionally with the owner's execute bit, and
    // returns its path.
    auto write = [&dir](const char* name, const std::string& content, bool executable = false) {
        const std::string path = dir.filePath(name).toStdString();
        std::ofstream(path, std::ios::binary) << content;
        if (executable)
            QFile::setPermissions(QString::fromStdString(path), QFile::permissions(QString::fromStdString(path)) |
                                                                      QFileDevice::ExeOwner);
        return path;
    };
    struct TCase {
        std::string Name;
        TOpenDocumentResult Result;
        QUrl Address; // what the desktop gets; empty: nothing
    };
    // The PDF carries the execute bit, which shows that the bit plays no part in the decision.
    const std::string pdf = write("akte.pdf", "%PDF-1.4\n", true);
    const std::string text = write("notiz.txt", "Kirchenbuch Seite 4\n");
    // Each case names the input, the expected result and the one URL the desktop should receive,
    // and an empty address means nothing may reach it. Content decides over names: the shell
    // script called bild.jpg and the launcher without .desktop are both refused.
    const TCase cases[] = {
        {"http://example.org/a", TOpenDocumentResult::Opened, QUrl("http://example.org/a")},
        {"www.example.org", TOpenDocumentResult::Opened, QUrl("http://www.example.org")},
        {pdf, TOpenDocumentResult::Opened, QUrl::fromLocalFile(QString::fromStdString(pdf))},
        {text, TOpenDocumentResult::Opened, QUrl::fromLocalFile(QString::fromStdString(text))},
        {write("prog", std::string("\x7f" "ELF\2\1\1\0", 8)), TOpenDocumentResult::Refused, {}},
        {write("libx.so.1", std::string("\x7f" "ELF\2\1\1\3", 8)), TOpenDocumentResult::Refused, {}},
        {write("setup.exe", "MZ\x90"), TOpenDocumentResult::Refused, {}},
        {write("bild.jpg", "#!/bin/sh\necho\n"), TOpenDocumentResult::Refused, {}},
        {write("start.desktop", "[Desktop Entry]\nExec=x\n"), TOpenDocumentResult::Refused, {}},
        {write("start", "[Desktop Entry]\nExec=x\n"), TOpenDocumentResult::Refused, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<QUrl> opened;
        // The hook is set per case, so each case sees only its own calls.
        SetOpenAddressHook([&](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
        EXPECT_EQ(OpenDocument(c.Name), c.Result);
        SetOpenAddressHook(nullptr);
        if (c.Address.isEmpty())
            EXPECT_TRUE(opened.empty());
        else
            EXPECT_EQ(opened, std::vector<QUrl>{c.Address});
    }
    // A desktop that refuses turns an allowed document into Failed.
    SetOpenAddressHook([](const QUrl&) { return false; });
    EXPECT_EQ(OpenDocument(pdf), TOpenDocumentResult::Failed);
    SetOpenAddressHook(nullptr);
}

} // namespace
