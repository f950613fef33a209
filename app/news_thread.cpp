/*
 * Runs a background download of a news text on a QThread, one download for each StartRun, and
 * keeps the result in MessageText behind the shared MsgLock. CreateMessageThread must run first,
 * because Execute and the text accessors dereference MsgLock. FreeMessageThread stops and joins
 * the thread before it frees the lock. The download goes through the fetcher set by SetNewsFetcher
 * if there is one, and through FetchWebText otherwise. The stop flag is passed into the download,
 * so Stop can break it off.
 */
#include "app/news_thread.h"

#include "app/program_arguments.h"
#include "core/version_numbers.h"
#include "core/web_text.h"
#include "platform/thread_priority.h"

#include <QString>

#include <utility>

namespace tavlo {

#ifndef TAVLO_NEWS_BASE_ADDRESS
#define TAVLO_NEWS_BASE_ADDRESS ""
#endif
#ifndef TAVLO_NEWS_FILE_ENDING
#define TAVLO_NEWS_FILE_ENDING ""
#endif

std::string NewsBaseAddress = TAVLO_NEWS_BASE_ADDRESS;
std::string NewsFileEnding = TAVLO_NEWS_FILE_ENDING;

std::mutex* MsgLock = nullptr;
TMessageThread* MsgThread = nullptr;
int32_t MessageTimerTicks = -1;

namespace {

// The thread's stack: the download library wants room.
constexpr uint StackBytes = 4194304;

std::mutex fetcherMutex;
TNewsFetcher newsFetcher;

// The fetcher is copied under fetcherMutex and then called outside the lock, so SetNewsFetcher
// never has to wait for a running download.
std::string Fetch(const std::string& address, const std::atomic<bool>& stop)
{
    TNewsFetcher fetcher;
    {
        std::lock_guard<std::mutex> lock(fetcherMutex);
        fetcher = newsFetcher;
    }
    if (fetcher)
        return fetcher(address, stop);
    return FetchWebText(address, NewsTextMaxBytes, &stop);
}

} // namespace

std::string VersionCode(const std::string& fileVersion)
{
    // Without a dot only the first character is kept: "7" gives "7" and "" gives "". With a dot,
    // "12.3" gives "12" + "3" = "123".
    const std::size_t dot = fileVersion.find('.');
    if (dot == std::string::npos)
        return fileVersion.substr(0, 1);
    return fileVersion.substr(0, dot) + fileVersion.substr(dot + 1, 1);
}

void SetNewsFetcher(TNewsFetcher fetcher)
{
    std::lock_guard<std::mutex> lock(fetcherMutex);
    newsFetcher = std::move(fetcher);
}

TMessageThread::TMessageThread()
{
    setObjectName(QStringLiteral("MsgThread"));
    setStackSize(StackBytes);
}

TMessageThread::~TMessageThread()
{
    Stop();
}

void TMessageThread::run()
{
    platform::LowerCurrentThreadPriority();
    Execute();
}

void TMessageThread::Execute()
{
    // A run started with the DEBUG argument downloads nothing and leaves the current text as it
    // is.
    if (debugRun_)
        return;
    const std::string code = VersionCode(ProgramVersionInfo().FileVersion);
    {
        std::lock_guard<std::mutex> lock(*MsgLock);
        // The text is cleared before the download, so readers see no text rather than the previous
        // one while the download is under way.
        MessageText.clear();
    }
    // The download runs without the lock: the timer reads the text on the
    // user-interface thread, which must not wait for a slow server.
    std::string answer;
    if (!NewsBaseAddress.empty() && !stop_)
        answer = Fetch(NewsBaseAddress + code + NewsFileEnding, stop_);
    // A stopped run stores nothing, so a broken-off download never overwrites the text.
    if (stop_)
        return;
    // Text from outside: made valid UTF-8 once, here.
    answer = QString::fromUtf8(answer.data(), static_cast<qsizetype>(answer.size())).toStdString();
    std::lock_guard<std::mutex> lock(*MsgLock);
    MessageText = std::move(answer);
}

std::string TMessageThread::GetMessageText() const
{
    std::lock_guard<std::mutex> lock(*MsgLock);
    return MessageText;
}

void TMessageThread::ClearMessageText()
{
    std::lock_guard<std::mutex> lock(*MsgLock);
    MessageText.clear();
}

std::string TMessageThread::TakeMessageText()
{
    std::lock_guard<std::mutex> lock(*MsgLock);
    return std::exchange(MessageText, std::string());
}

void TMessageThread::StartRun()
{
    // isRunning keeps runs from overlapping. A QThread that has finished can be started again, so
    // each later call gives a new run.
    if (stop_ || isRunning())
        return;
    debugRun_ = DebugArgumentGiven();
    start(QThread::LowestPriority);
}

void TMessageThread::Stop()
{
    stop_ = true;
    // wait blocks until run returns. On a thread that was never started it returns at once.
    wait();
}

void CreateMessageThread()
{
    if (!MsgLock)
        MsgLock = new std::mutex;
    if (!MsgThread)
        MsgThread = new TMessageThread;
}

void FreeMessageThread()
{
    // Deleting the thread runs its destructor, which stops and joins it, before the lock it uses
    // is freed.
    delete MsgThread;
    MsgThread = nullptr;
    delete MsgLock;
    MsgLock = nullptr;
}

} // namespace tavlo
