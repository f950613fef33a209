#include "app/news_thread.h"
#include "app/tests/app_test_support.h"
#include "app/version_check.h"
#include "core/core_settings.h"
#include "core/date_time.h"
#include "core/file_io.h"
#include "core/ini_file.h"
#include "core/tests/local_http_server.h"
#include "core/tests/temp_folder.h"
#include "core/version_numbers.h"
#include "core/web_text.h"
#include "services/message_box_hook.h"
#include "services/my_message_dlg_form.h"
#include "services/var_const_type.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

namespace tavlo {
namespace {

using namespace std::chrono_literals;

// Reads the whole file as raw bytes, so tests can check that a file stayed byte-for-byte
// unchanged; a file that cannot be opened gives an empty string.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string RequestPath(const std::string& request)
{
    const std::string line = request.substr(0, request.find("\r\n"));
    const auto first = line.find(' ');
    const auto last = line.rfind(' ');
    return first == std::string::npos || last <= first ? std::string() : line.substr(first + 1, last - first - 1);
}

// A main window with its own Sysdata folder, every message box answered and
// recorded, and the news thread made as the start-up makes it.
class NewsAndVersion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The old folder is kept so TearDown can restore the global setting; Defaults() reads
        // DEFAULTS.INI from this folder.
        oldSysdata_ = CoreSettings().SysdataDir;
        CoreSettings().SysdataDir = folder_.Path();
        CreateForm<TfrmMainForm>(frmMainForm);
        form_ = frmMainForm;
        SetMessageBoxHook([this](TMessageBoxRequest& request) -> std::optional<int> {
            shown_.push_back(request.Text);
            // Recording the timer state per box lets a test check that the message timer is
            // stopped while a news text is on screen.
            timerActiveInBox_.push_back(form_->timMessageTimer->isActive());
            if (answers_.empty())
                return mrOk;
            const int answer = answers_.front();
            answers_.pop_front();
            return answer;
        });
        // Starting at -1 makes the first counted tick the tick numbered 0, the one that starts the
        // first run.
        MessageTimerTicks = -1;
        CreateMessageThread();
    }
    void TearDown() override
    {
        // The thread is freed before the hook and the fetcher are reset, and all globals the tests
        // change are put back here.
        FreeMessageThread();
        SetMessageBoxHook(nullptr);
        SetNewsFetcher(nullptr);
        SetProgramFileVersion(std::string());
        SetClock(nullptr);
        NewsBaseAddress.clear();
        NewsFileEnding.clear();
        VersionFileAddress.clear();
        VersionCheckSucceeded = false;
        MessageBoxOpen = false;
        CoreSettings().SysdataDir = oldSysdata_;
    }

    std::string Defaults() const { return folder_.File("DEFAULTS.INI"); }
    std::string Read(const char* section, const char* key) const
    {
        return TIniFile(Defaults()).ReadString(section, key, "<none>");
    }
    // Calls the timer handler directly, without the event loop, so each call is exactly one tick.
    void Tick() { form_->timMessageTimerTimer(form_->timMessageTimer); }
    // Ticks until the thread's run has ended and its text was taken.
    void TickUntilRunEnds()
    {
        // Waiting first makes the following tick find the run finished, so that tick takes the
        // downloaded text.
        MsgThread->wait();
        Tick();
    }

    TProgramArguments args_{QStringList()};
    TempFolder folder_;
    std::string oldSysdata_;
    TfrmMainForm* form_ = nullptr;
    std::vector<std::string> shown_;
    std::vector<bool> timerActiveInBox_;
    std::deque<int> answers_;
};

TEST(NewsThread, VersionCodes)
{
    const struct {
        const char* version;
        const char* code;
    } cases[] = {{"7.2.1.1", "72"}, {"10.4.0.0", "104"}, {"12", "1"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(VersionCode(c.version), c.code) << c.version;
}

TEST_F(NewsAndVersion, RunsStartOnTheFirstCountedTickAndEvery8640thAfterIt)
{
    NewsBaseAddress = "http://127.0.0.1:1/news";
    std::atomic<int> runs{0};
    SetNewsFetcher([&](const std::string&, const std::atomic<bool>&) {
        ++runs;
        return std::string();
    });
    form_->timMessageTimer->start();
    // Skipped ticks are not counted: an open message box, the progress window.
    MessageBoxOpen = true;
    Tick();
    MessageBoxOpen = false;
    EXPECT_EQ(MessageTimerTicks, -1);
    Tick();
    MsgThread->wait();
    EXPECT_EQ(MessageTimerTicks, 0);
    EXPECT_EQ(runs, 1);
    // Counted ticks 1 to 8639 start nothing; the 8640th counted tick starts the second run.
    for (int i = 1; i < 8640; ++i)
        Tick();
    MsgThread->wait();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(MessageTimerTicks, 8639);
    Tick();
    MsgThread->wait();
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(form_->timMessageTimer->isActive());
    EXPECT_TRUE(shown_.empty());
}

TEST_F(NewsAndVersion, NewTextIsShownOnceStoredEncodedAndShownAgainFromTheMenu)
{
    std::string body = "a\r\nb";
    LocalHttpServer server([&](const std::string& request) {
        return RequestPath(request) == "/news72.txt" ? LocalHttpServer::Response("200 OK", body)
                                                     : LocalHttpServer::Response("404 Not Found", "");
    });
    ASSERT_TRUE(server.Running());
    SetProgramFileVersion("7.2.1.1");
    NewsBaseAddress = server.Url("/news");
    NewsFileEnding = ".txt";
    form_->timMessageTimer->start();

    // Before any text was fetched, the menu shows the placeholder message.
    form_->mnuLastMessageClick(nullptr);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], "Keine Nachricht gefunden...");

    Tick();
    TickUntilRunEnds();
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1], "a\r\nb");
    // Index 1 is the news box: the timer was stopped while it was open and runs again afterwards.
    EXPECT_FALSE(timerActiveInBox_[1]);
    EXPECT_TRUE(form_->timMessageTimer->isActive());
    // The stored value encodes CR as <#13> and LF as <#10>.
    EXPECT_EQ(Read("Messages", "CurrentMessage"), "a<#13><#10>b");
    form_->mnuLastMessageClick(nullptr);
    EXPECT_EQ(shown_.back(), "a\r\nb");

    // The same text on the next day: neither shown nor written.
    const std::string before = FileBytes(Defaults());
    const std::size_t count = shown_.size();
    // Setting 8639 makes the next tick counted tick 8640, the next day's start, without 8639 real
    // ticks.
    MessageTimerTicks = 8639;
    Tick();
    TickUntilRunEnds();
    EXPECT_EQ(shown_.size(), count);
    EXPECT_EQ(FileBytes(Defaults()), before);

    // A text holding the marker itself comes back with a carriage return.
    body = "x<#13>y";
    // The next tick becomes counted tick 2 * 8640, the third day's start.
    MessageTimerTicks = 2 * 8640 - 1;
    Tick();
    TickUntilRunEnds();
    EXPECT_EQ(shown_.back(), "x<#13>y");
    EXPECT_EQ(Read("Messages", "CurrentMessage"), "x<#13>y");
    form_->mnuLastMessageClick(nullptr);
    // The stored marker is kept as it came, but the menu decodes it, so the text reads back with a
    // real carriage return.
    EXPECT_EQ(shown_.back(), "x\ry");
}

TEST_F(NewsAndVersion, FailedOrSkippedDownloadsShowNothingAndLeaveTheFile)
{
    std::atomic<int> requests{0};
    LocalHttpServer server([&](const std::string&) {
        ++requests;
        return LocalHttpServer::Response("404 Not Found", "fehlt");
    });
    ASSERT_TRUE(server.Running());
    // A stored older text must survive a failed download untouched; the byte comparison below
    // checks that.
    TIniFile(Defaults()).WriteString("Messages", "CurrentMessage", "alt");
    const std::string before = FileBytes(Defaults());
    NewsBaseAddress = server.Url("/news");
    NewsFileEnding = ".txt";
    Tick();
    TickUntilRunEnds();
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(FileBytes(Defaults()), before);

    // "DEBUG": the run returns at once; the timer still runs.
    {
        const QStringList debug{QStringLiteral("debug")};
        // With the "debug" argument the run makes no request; the override is reset to an empty
        // list afterwards.
        SetProgramArgumentsOverride(&debug);
        MessageTimerTicks = 8639;
        Tick();
        TickUntilRunEnds();
        const QStringList none;
        SetProgramArgumentsOverride(&none);
    }
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(form_->timMessageTimer->isActive());

    // No base address: the thread is never started.
    NewsBaseAddress.clear();
    // This tick would be the third day's start, but with no base address nothing runs.
    MessageTimerTicks = 2 * 8640 - 1;
    Tick();
    EXPECT_FALSE(MsgThread->isRunning());
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(shown_.empty());
}

TEST_F(NewsAndVersion, SlowServerNeitherBlocksTicksNorTheClose)
{
    // The server answers only after the window has ticked twenty times (or
    // after a minute): ticks that waited for the download would never get
    // there, however fast or busy the machine.
    std::atomic<int> ticks{0};
    std::atomic<bool> release{false};
    std::atomic<bool> ticksWhileWaiting{false};
    LocalHttpServer server([&](const std::string&) {
        // The handler holds the request for up to 6000 × 10 ms, about a minute, or until release;
        // it notes that 20 ticks happened while the download was still open.
        for (int i = 0; i < 6000 && !release; ++i) {
            if (ticks >= 20)
                ticksWhileWaiting = true;
            std::this_thread::sleep_for(10ms);
        }
        return LocalHttpServer::Response("200 OK", "spät");
    });
    ASSERT_TRUE(server.Running());
    NewsBaseAddress = server.Url("/news");
    NewsFileEnding = ".txt";
    Tick();
    // Waits up to a minute for the thread's request to reach the server.
    for (int i = 0; i < 6000 && server.Requests().empty(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(server.Requests().size(), 1u);
    for (int i = 0; i < 20; ++i) {
        Tick();
        ++ticks;
    }
    for (int i = 0; i < 6000 && !ticksWhileWaiting; ++i)
        std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(ticksWhileWaiting);
    EXPECT_TRUE(MsgThread->isRunning());
    const auto start = std::chrono::steady_clock::now();
    // Freed while the download is still stalled; the thread pointer must be null afterwards.
    FreeMessageThread();
    // The close does not wait for the stalled download's 30 seconds (the
    // margin below them is for a busy machine).
    EXPECT_LT(std::chrono::steady_clock::now() - start, 20s);
    EXPECT_EQ(MsgThread, nullptr);
    // Lets the server's handler return so the server can shut down.
    release = true;
    EXPECT_TRUE(shown_.empty());
}

TEST_F(NewsAndVersion, CloseBeforeTheFirstTickEndsAThreadThatNeverRan)
{
    LocalHttpServer server([](const std::string&) { return LocalHttpServer::Response("200 OK", "neu"); });
    NewsBaseAddress = server.Url("/news");
    // No tick has run, so the thread never started; freeing still clears both the thread and its
    // lock, and no request is made.
    FreeMessageThread();
    EXPECT_EQ(MsgThread, nullptr);
    EXPECT_EQ(MsgLock, nullptr);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NewsAndVersion, EveryTextIsTakenExactlyOnceOnOrAfterItsStartTick)
{
    NewsBaseAddress = "http://127.0.0.1:1/news";
    std::mutex m;
    int runs = 0;
    // A fixed seed keeps the delays (0 to 50 ms) the same on every run; the mutex is needed
    // because the fetcher runs on the news thread.
    std::mt19937 random(49);
    SetNewsFetcher([&](const std::string&, const std::atomic<bool>&) {
        int delay;
        std::string text;
        {
            std::lock_guard<std::mutex> lock(m);
            delay = static_cast<int>(random() % 51);
            text = "Nachricht " + std::to_string(runs++);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        return text;
    });
    std::vector<std::pair<std::string, int32_t>> taken;
    SetMessageBoxHook([&](TMessageBoxRequest& request) -> std::optional<int> {
        taken.emplace_back(request.Text, MessageTimerTicks);
        return mrOk;
    });
    for (int i = 0; i < 5 * 8640; ++i) {
        // The tick that starts a day's run finds the last day's run ended,
        // however busy the machine (a download lasts 50 ms at most here).
        if ((MessageTimerTicks + 1) % 8640 == 0 && MsgThread)
            MsgThread->wait();
        Tick();
        // A little time per tick, so that downloads end between ticks.
        if (i % 16 == 0)
            std::this_thread::sleep_for(1ms);
    }
    // The last wait and tick take the text of the fifth run, started on counted tick 4 * 8640.
    MsgThread->wait();
    Tick();
    std::lock_guard<std::mutex> lock(m);
    ASSERT_EQ(runs, 5);
    ASSERT_EQ(taken.size(), 5u);
    for (std::size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].first, "Nachricht " + std::to_string(i));
        // Run i starts on counted tick i * 8640.
        EXPECT_GE(taken[i].second, static_cast<int32_t>(i) * 8640);
    }
}

// The version check, run as 7.2.1.1 on 01.01.2025.
class VersionCheck : public NewsAndVersion {
protected:
    void SetUp() override
    {
        NewsAndVersion::SetUp();
        SetProgramFileVersion("7.2.1.1");
        TDateTime day = 0;
        // The clock returns noon of that day; the stored next-check date is expected 30 days
        // later, 31.01.2025.
        TryEncodeDate(2025, 1, 1, day);
        SetClock([day] { return day + 0.5; });
    }
};

TEST_F(VersionCheck, AnswersAndStoredKeys)
{
    const struct {
        const char* offered;
        const char* message;
        const char* tooOld;
    } cases[] = {
        {"7.2.1.2", "Veraltete Version!!!\r\n\r\nDie aktuell erhältliche Version 7.2.1.2 ist neuer als die, die Sie "
                    "gerade benutzen.\r\nBitte aktualisieren Sie die Software!",
         "1"},
        {"7.2.1.1\r\n", "Sie arbeiten mit der aktuellen Version!", "0"},
        {"7.2.1.0", "Die aktuell erhältliche Version 7.2.1.0 ist älter als die, die Sie gerade benutzen. Sie "
                    "arbeiten mit einer besonderen Testversion! :-)",
         "0"},
    };
    for (const auto& c : cases) {
        // The defaults file is removed before each case, so every stored key comes from that case
        // alone.
        std::remove(Defaults().c_str());
        shown_.clear();
        VersionCheckSucceeded = false;
        LocalHttpServer server([&](const std::string& request) {
            return RequestPath(request) == "/v7211.txt" ? LocalHttpServer::Response("200 OK", c.offered)
                                                        : LocalHttpServer::Response("404 Not Found", "");
        });
        VersionFileAddress = server.Url("/v%s.txt");
        answers_ = {mrYes};
        form_->mnuMainCheckVersionClick(nullptr);
        // Two boxes: the first is the question answered with mrYes, the second reports the result;
        // an offer with a trailing line break still counts as the current version.
        ASSERT_EQ(shown_.size(), 2u) << c.offered;
        EXPECT_EQ(shown_[1], c.message);
        EXPECT_TRUE(VersionCheckSucceeded);
        EXPECT_EQ(Read("Common", "VersionIsToOld"), c.tooOld);
        EXPECT_EQ(Read("Common", "VersionIsToOldVers"), "7.2.1.1");
        EXPECT_EQ(Read("Personal", "ProofCurrentVersion"), "31.01.2025");
    }
}

TEST_F(VersionCheck, NoFailedReadAndNoAddressStoreNothing)
{
    std::atomic<int> requests{0};
    LocalHttpServer server([&](const std::string&) {
        ++requests;
        return LocalHttpServer::Response("404 Not Found", "");
    });
    TIniFile(Defaults()).WriteString("Personal", "ProofCurrentVersion", "01.01.2025");
    const std::string before = FileBytes(Defaults());
    VersionFileAddress = server.Url("/v%s.txt");

    // Answering mrNo ends the check after the question, without a request.
    answers_ = {mrNo};
    form_->mnuMainCheckVersionClick(nullptr);
    EXPECT_EQ(shown_.size(), 1u);
    EXPECT_EQ(requests, 0);

    // A 404 and a missing address give the same failure text; only the first sends a request, and
    // neither changes the file.
    for (const bool withAddress : {true, false}) {
        if (!withAddress)
            VersionFileAddress.clear();
        shown_.clear();
        answers_ = {mrYes};
        form_->mnuMainCheckVersionClick(nullptr);
        ASSERT_EQ(shown_.size(), 2u);
        EXPECT_EQ(shown_[1], "Versionsinformationen konnten nicht gelesen werden!");
        EXPECT_FALSE(VersionCheckSucceeded);
    }
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(FileBytes(Defaults()), before);
}

// The server stalls past the time-out: meanwhile the window's timers run
// and it paints; then the check reports the failed read.
TEST_F(VersionCheck, AStallingServerLeavesTheWindowAnswering)
{
    std::atomic<bool> release{false};
    // The handler holds each request for up to 300 × 10 ms, about three seconds, or until release.
    LocalHttpServer server([&](const std::string&) {
        for (int i = 0; i < 300 && !release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return LocalHttpServer::Response("200 OK", "7.2.1.2");
    });
    VersionFileAddress = server.Url("/v%s.txt");
    // The shortened time-out ends the check before the server answers; 0 is set again afterwards.
    SetWebTextTimeout(1);
    int ticks = 0;
    QTimer ticker;
    // The ticker fires only if the event loop keeps running while the check waits, so any count
    // above zero shows the window stayed responsive.
    QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
    ticker.start(20);
    answers_ = {mrYes};
    form_->mnuMainCheckVersionClick(nullptr);
    ticker.stop();
    release = true;
    SetWebTextTimeout(0);
    ASSERT_EQ(shown_.size(), 2u);
    EXPECT_EQ(shown_[1], "Versionsinformationen konnten nicht gelesen werden!");
    EXPECT_FALSE(VersionCheckSucceeded);
    // The window's timers ran while it waited (about a second at 20 ms a
    // tick on a quiet machine; a busy one may give fewer, never none).
    EXPECT_GE(ticks, 1);
}

TEST_F(VersionCheck, DueCheckRunsTheCommandAndMovesTheDate)
{
    LocalHttpServer server([](const std::string&) { return LocalHttpServer::Response("200 OK", "7.2.1.1"); });
    // A stored date equal to the clock's day makes the check due.
    TIniFile(Defaults()).WriteString("Personal", "ProofCurrentVersion", "01.01.2025");
    VersionFileAddress = server.Url("/v%s.txt");
    answers_ = {mrYes};
    form_->CheckVersionIfDue(nullptr);
    EXPECT_EQ(shown_.size(), 2u);
    EXPECT_EQ(Read("Personal", "ProofCurrentVersion"), "31.01.2025");

    // Without an address the start-up asks nothing.
    VersionFileAddress.clear();
    shown_.clear();
    // Without an address, nothing is shown, not even the question.
    form_->CheckVersionIfDue(nullptr);
    EXPECT_TRUE(shown_.empty());
}

} // namespace
} // namespace tavlo
