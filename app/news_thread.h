// The news thread: fetches the maker's short news text in the background, so
// that the main window's message timer can show a new one once.
#pragma once

#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace tavlo {

// Where the news file is: base + version code + ending. Both are build
// settings, empty unless the build names a server; an empty base means no
// news is fetched at all.
extern std::string NewsBaseAddress;
extern std::string NewsFileEnding;

// The file version cut to the text before its first "." and the one
// character after it: "7.2.1.1" gives "72".
std::string VersionCode(const std::string& fileVersion);

// Fetches the news file's address; empty on any failure. Stops early once
// stop is set. Tests put a stand-in here; null gives back FetchWebText.
using TNewsFetcher = std::function<std::string(const std::string& address, const std::atomic<bool>& stop)>;
void SetNewsFetcher(TNewsFetcher fetcher);

class TMessageThread : public QThread {
    Q_OBJECT
public:
    // Made suspended: nothing runs until the first StartRun.
    TMessageThread();
    // Breaks a running download off and waits for the thread's end.
    ~TMessageThread() override;

    // One run: fetches the news text into MessageText.
    void Execute();

    std::string GetMessageText() const;
    void ClearMessageText();
    // Takes the text and empties it in one step, so that a text the thread
    // stores in between cannot be cleared unseen.
    std::string TakeMessageText();

    // Starts one run of Execute; does nothing while a run is still under
    // way or after Stop.
    void StartRun();
    // Breaks a running download off at once and waits for the run to end;
    // no run starts afterwards.
    void Stop();

protected:
    void run() override;

private:
    std::string MessageText; // guarded by MsgLock
    std::atomic<bool> stop_{false};
    // The "DEBUG" argument, read on the user-interface thread at each start.
    std::atomic<bool> debugRun_{false};
};

// The one lock around MessageText, and the program's one news thread; both
// none until CreateMessageThread.
extern std::mutex* MsgLock;
extern TMessageThread* MsgThread;
// Counted ticks of the message timer, from -1; only the timer handler
// touches it.
extern int32_t MessageTimerTicks;

// Makes MsgLock and the suspended MsgThread; further calls do nothing.
void CreateMessageThread();
// For the close: stops the thread (a download under way is broken off),
// waits for it, and frees the thread and then the lock. Does nothing when
// there is none.
void FreeMessageThread();

} // namespace tavlo
