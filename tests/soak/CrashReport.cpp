/*
 * Reports a crashed or stuck soak run on standard error. Before each action, the main thread
 * records the seed and the current action in a fixed buffer and bumps a progress counter.
 * Fatal-signal handlers print that buffer and a backtrace. An optional watchdog thread sends
 * SIGUSR1 to the main thread when the counter stops moving. install() records the calling thread
 * as the watchdog's target, so it belongs on the main thread.
 */
#include "CrashReport.h"

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#define HZ_SOAK_ASAN 1
#endif

namespace crashreport {

namespace {

// Written by the main thread before each action, read by the handlers: no
// allocation is needed once a signal arrives.
char gContext[2048] = "soak: not started\n";
std::atomic<long> gProgress{0};
pthread_t gMainThread;

// Uses write rather than stdio so it can run inside a signal handler; a short write is ignored.
void say(const char* text) { [[maybe_unused]] auto n = write(STDERR_FILENO, text, std::strlen(text)); }

void printContext()
{
    say("\n");
    say(gContext);
}

void printBacktrace()
{
    void* frames[64];
    const int n = backtrace(frames, 64);
    say("backtrace:\n");
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
}

void onFatal(int sig)
{
    say(sig == SIGUSR1 ? "\nsoak: HANG (an action did not finish)" : "\nsoak: CRASH (fatal signal)");
    printContext();
    printBacktrace();
    // Restoring SIGABRT first keeps the hang path's abort from entering this handler a second
    // time. Other signals are re-raised with their default action, so the process ends with the
    // original signal.
    signal(SIGABRT, SIG_DFL);
    if (sig == SIGUSR1) abort();
    signal(sig, SIG_DFL);
    raise(sig);
}

void watch(int hangSeconds)
{
    long seen = -1;
    int still = 0;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long now = gProgress.load();
        // Counts consecutive one-second checks with no new note. With hangSeconds 3, the fourth
        // check after the last note fires, so a hang is reported three to four seconds in. The
        // watchdog fires once, then its thread ends.
        still = now == seen ? still + 1 : 0;
        seen = now;
        if (still >= hangSeconds) {
            pthread_kill(gMainThread, SIGUSR1);
            return;
        }
    }
}

}  // namespace

void install(int hangSeconds)
{
    gMainThread = pthread_self();
    void* warmUp[1];
    backtrace(warmUp, 1);  // loads libgcc now, not inside a handler
#ifdef HZ_SOAK_ASAN
    // The sanitizer reports memory faults itself; it names the seed before it ends the run.
    __sanitizer_set_death_callback(printContext);
    const int fatal[] = {SIGABRT, SIGUSR1};
#else
    const int fatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGUSR1};
#endif
    for (int sig : fatal) signal(sig, onFatal);
    if (hangSeconds > 0) std::thread(watch, hangSeconds).detach();
}

void note(quint64 seed, int action, const QString& text)
{
    const QByteArray line = QStringLiteral("seed %1, action %2: %3\nreplay: hz-soak --seed %1 --verbose\n")
                                .arg(seed)
                                .arg(action)
                                .arg(text)
                                .toUtf8();
    // Cut to 2047 bytes so the terminating zero always fits; the counter moves only after the
    // copy.
    const size_t n = std::min(size_t(line.size()), sizeof gContext - 1);
    std::memcpy(gContext, line.constData(), n);
    gContext[n] = '\0';
    ++gProgress;
}

}  // namespace crashreport
