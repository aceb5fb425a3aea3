// The runner's time limit and the watch thread behind it.
//
// The watch thread is started with the first stretch and lives as long as the
// process. It reads one slot, which Arm and Disarm write under a spin lock
// (the Windows build's threads come from the system, not from the C++
// library, so the lock is an atomic flag).
#include "watchdog.h"

#include "platform/quote.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#if defined(_WIN32)
#include <windows.h>
#else
#include <thread>
#endif

namespace runner {

namespace {

using Clock = std::chrono::steady_clock;

// How much longer than the limit the watch thread waits before it ends the
// process, so that a stretch that does come back is reported by the runner
// itself, with its transcript complete.
constexpr double kWatchGraceSeconds = 1;
// How often the watch thread looks at the slot.
constexpr int kWatchIntervalMilliseconds = 20;

// What the watch thread watches: the stretch now armed, if any.
struct WatchSlot {
  std::atomic_flag lock = ATOMIC_FLAG_INIT;
  bool armed = false;
  Clock::time_point deadline;  // when the process is ended
  char message[1024] = "";     // the line printed then
};

WatchSlot Slot;
// Set once the watch thread runs.
std::atomic<bool> WatchStarted{false};

void LockSlot() {
  while (Slot.lock.test_and_set(std::memory_order_acquire)) {
  }
}

void UnlockSlot() { Slot.lock.clear(std::memory_order_release); }

// Returns the time `seconds` after `from`, in the clock's own units.
Clock::time_point After(Clock::time_point from, double seconds) {
  return from + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

void SleepAWhile() {
#if defined(_WIN32)
  Sleep(kWatchIntervalMilliseconds);
#else
  std::this_thread::sleep_for(std::chrono::milliseconds(kWatchIntervalMilliseconds));
#endif
}

// The watch thread's loop: ends the process once an armed stretch has passed
// its deadline.
void Watch() {
  for (;;) {
    SleepAWhile();
    LockSlot();
    bool late = Slot.armed && Clock::now() > Slot.deadline;
    char message[sizeof Slot.message];
    std::memcpy(message, Slot.message, sizeof message);
    UnlockSlot();
    if (!late) continue;
    std::fflush(stdout);
    std::fputs(message, stderr);
    std::fflush(stderr);
    std::_Exit(1);
  }
}

#if defined(_WIN32)
DWORD WINAPI WatchThread(LPVOID) {
  Watch();
  return 0;
}
#endif

// Starts the watch thread unless it runs.
void StartWatch() {
  if (WatchStarted.exchange(true)) return;
#if defined(_WIN32)
  HANDLE thread = CreateThread(nullptr, 0, WatchThread, nullptr, 0, nullptr);
  if (thread == nullptr) {
    std::fputs("linhost: cannot start the watch thread of the time limit\n", stderr);
    std::_Exit(1);
  }
  CloseHandle(thread);
#else
  std::thread(Watch).detach();
#endif
}

}  // namespace

std::string DescribeSeconds(double seconds) {
  char text[64];
  std::snprintf(text, sizeof text, "%g s", seconds);
  return text;
}

Watchdog::Watchdog(double seconds) : seconds_(seconds) {
  if (!(seconds > 0)) throw std::invalid_argument("the time limit must be more than 0 seconds");
}

Watchdog::~Watchdog() { Disarm(); }

void Watchdog::Arm(const std::string &file, int line, const std::string &what, const std::string &note) {
  Arm(file, Stretch{line, what, note});
}

void Watchdog::Arm(const std::string &file, const Stretch &stretch) {
  armed_ = true;
  start_ = Clock::now();
  file_ = file;
  stretch_ = stretch;
  std::string message = "linhost: " + transcript::EscapeUnprintable(Failure().what()) + "\n";
  StartWatch();
  LockSlot();
  Slot.armed = true;
  Slot.deadline = After(start_, seconds_ + kWatchGraceSeconds);
  std::snprintf(Slot.message, sizeof Slot.message, "%s", message.c_str());
  UnlockSlot();
}

void Watchdog::Disarm() {
  if (!armed_) return;
  armed_ = false;
  LockSlot();
  Slot.armed = false;
  UnlockSlot();
}

bool Watchdog::Expired() const { return armed_ && Clock::now() > After(start_, seconds_); }

scenario::ScenarioError Watchdog::Failure() const {
  std::string note = stretch_.note.empty() ? "" : "; " + stretch_.note;
  return scenario::ScenarioError(
      file_, stretch_.line, stretch_.what + " within the time limit of " + DescribeSeconds(seconds_) + note);
}

}  // namespace runner
