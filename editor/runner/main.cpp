// linhost: plays editing sessions with the Linarr extension against the
// stand-in host editor and prints what happened.
//
//   linhost [--library PATH] [--brief] [--quiet-progress] [--profile] [--time-limit SECONDS] SCENARIO...
//
// --brief leaves out the lines that only show the extension's dealings with
// the host and the system (publishing, event registrations, cursors); see
// BriefKeeps. Each scenario is played in a fresh host; with more than one, each
// transcript is headed by "== FILE". --time-limit is how long a dialog
// action, or the start of a `run`, may take before the scenario fails naming
// its line; see watchdog.h. Unless it is given, the limit is 10 s and 30 s
// more for each million lines the buffers hold when the command starts. The
// exit status is 0 when every scenario played to its end, 1 when one could not
// be read or failed, 2 for a wrong command line.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <streambuf>
#include <vector>

#if defined(__linux__)
#include <malloc.h>
#include <sys/prctl.h>
#endif

#include "editor.h"
#include "platform/quote.h"
#include "runner.h"
#include "standin.h"

#ifndef LINHOST_LIBRARY
// The extension library linhost loads unless --library names another.
#define LINHOST_LIBRARY "liblinarr.so"
#endif

namespace {

const char *const kUsage =
    "usage: linhost [--library PATH] [--brief] [--quiet-progress] [--profile] [--time-limit SECONDS] "
    "SCENARIO...\n";

// The beginnings of the transcript lines that --brief leaves out.
const char *const kBriefOmits[] = {"export ", "register ", "unregister ", "cursor "};

// Whether a transcript line stays in a brief transcript: everything a user
// of the editor sees (message line, message boxes and beeps, help, the
// dialog's end, buffers) stays; the extension's publishing, its event
// registrations and the cursor shapes go.
bool BriefKeeps(const std::string &line) {
  for (const char *start : kBriefOmits)
    if (line.compare(0, std::char_traits<char>::length(start), start) == 0) return false;
  return true;
}

// Reads a time limit: a number of seconds above 0 and at most a day. Returns
// false when the text is none.
bool ReadSeconds(const std::string &text, double &seconds) {
  char *end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && std::isfinite(seconds) && seconds > 0 && seconds <= 86400;
}

// Reads the command line into options and scenario files. Returns false when
// it does not read.
bool ReadArguments(int argc, char **argv, runner::Options &options, std::vector<std::string> &files) {
  options.library = LINHOST_LIBRARY;
  options.secondsPerMillionLines = runner::kDefaultSecondsPerMillionLines;
  for (int k = 1; k < argc; k++) {
    std::string argument = argv[k];
    if (argument == "--quiet-progress") {
      options.quietProgress = true;
    } else if (argument == "--brief") {
      options.brief = true;
    } else if (argument == "--profile") {
      options.profile = true;
    } else if (argument == "--library" && k + 1 < argc) {
      options.library = argv[++k];
    } else if (argument == "--time-limit" && k + 1 < argc) {
      if (!ReadSeconds(argv[++k], options.timeLimit)) return false;
      options.secondsPerMillionLines = 0;
    } else if (argument.rfind("--", 0) == 0) {
      return false;
    } else {
      files.push_back(argument);
    }
  }
  return !files.empty();
}

// The stream buffer of the transcript on standard output. The transcript of
// a big session is tens of megabytes (the final print of its buffers);
// written a megabyte at a time, not a few kilobytes as the standard stream's
// own buffer does, it takes fifty system calls instead of thousands.
class TranscriptBuffer : public std::streambuf {
 public:
  TranscriptBuffer() : bytes_(1 << 20) { setp(bytes_.data(), bytes_.data() + bytes_.size()); }

 protected:
  int overflow(int c) override {
    if (!Drain()) return traits_type::eof();
    if (c != traits_type::eof()) sputc(static_cast<char>(c));
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain() && std::fflush(stdout) == 0 ? 0 : -1; }
  // Writes a long text (a run of a buffer's lines, about a megabyte) from
  // where it lies, after what the buffer holds: copied into the buffer first,
  // the final print of a big buffer would be copied twice.
  std::streamsize xsputn(const char *text, std::streamsize count) override {
    if (count < kDirectBytes) return std::streambuf::xsputn(text, count);
    if (!Drain()) return 0;
    size_t bytes = static_cast<size_t>(count);
    return std::fwrite(text, 1, bytes, stdout) == bytes ? count : 0;
  }

 private:
  // Texts this long and longer are written from where they lie.
  static constexpr std::streamsize kDirectBytes = 1 << 16;

  // Writes what the buffer holds; returns false when it could not.
  bool Drain() {
    size_t held = static_cast<size_t>(pptr() - pbase());
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return std::fwrite(bytes_.data(), 1, held, stdout) == held;
  }

  std::vector<char> bytes_;
};

// Prepares a fresh host whose transcript goes to standard output.
void FreshHost(const runner::Options &options) {
  editor::Reset();
  standin::Reset();
  editor::SetCallLogging(false);
  editor::SetQuietProgress(options.quietProgress);
  editor::SetTranscriptSink([](const std::string &line) { standin::Emit(line); });
  // Every line is flushed at once, so that a process that dies leaves the
  // transcript up to it, except a buffer's text and the busy cursor's steps:
  // those come by the million, and a system call each would cost more than
  // the sort. The next flushed line carries them out, and so does a stand-in
  // that stops the process on a fault, which flushes the transcript first.
  // The bytes go straight to the stream's buffer: the transcript is raw text.
  bool brief = options.brief;
  standin::SetEventSink([brief](const std::string &line) {
    if (brief && !BriefKeeps(line)) return;
    std::streambuf &out = *std::cout.rdbuf();
    out.sputn(line.data(), static_cast<std::streamsize>(line.size()));
    out.sputc('\n');
    bool bulk = (!line.empty() && line[0] == '|') || line.compare(0, 7, "cursor ") == 0;
    if (!bulk) std::cout.flush();
  });
  // Runs (a buffer's text) go to the stream's buffer whole, unflushed like
  // a buffer's lines; a brief transcript takes them line by line, through
  // its filter.
  if (brief) return;
  standin::SetEventRunSink([](std::string_view lines) {
    std::cout.rdbuf()->sputn(lines.data(), static_cast<std::streamsize>(lines.size()));
  });
}

// Prints where the time of one scenario went, phase by phase, and in all,
// and how many host blocks are left.
void PrintProfile(const std::string &file, const runner::PhaseTimes &times) {
  double total = 0;
  char line[512];
  for (const std::string &phase : times.order) {
    double seconds = times.seconds.at(phase);
    total += seconds;
    std::snprintf(line, sizeof line, "profile %s: %-14s %9.3f s  (%d)\n", file.c_str(), phase.c_str(),
                  seconds, times.counts.at(phase));
    std::cerr << line;
  }
  std::snprintf(line, sizeof line, "profile %s: %-14s %9.3f s\n", file.c_str(), "total", total);
  std::cerr << line;
  // What the extension still holds of the host's memory when the scenario
  // has ended: after its commands have ended, nothing.
  std::snprintf(line, sizeof line, "profile %s: %-14s %9zu live\n", file.c_str(), "host blocks",
                editor::LiveAllocations());
  std::cerr << line;
}

// Reads and plays one scenario. Returns false after printing why it failed.
bool PlayFile(const std::string &file, const runner::Options &options) {
  runner::PhaseTimes times;
  bool played = true;
  try {
    auto start = std::chrono::steady_clock::now();
    scenario::Scenario scenario = scenario::ReadFile(file);
    times.Add("parse", std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    FreshHost(options);
    runner::Play(scenario, options, times);
  } catch (const std::exception &failure) {
    std::cout.flush();
    std::cerr << "linhost: " << transcript::EscapeUnprintable(failure.what()) << '\n';
    played = false;
  }
  std::cout.flush();
  if (options.profile) PrintProfile(file, times);
  return played;
}

// Keeps the whole session's memory in small pages, as a Windows process
// has it, and keeps the memory it frees for its next blocks. Memory the
// process has not touched before costs a fault per page, and on a machine
// that hands its free memory back to a hypervisor (ours) about 2 us a page
// (5 to 12 ms per 2 MB for a large page, several times more than the same
// memory in small pages; see files.cpp). So a block the host or the
// extension frees (the key cache after the ordering, a deque's or a
// vector's old room) stays in the heap for the next, instead of going back
// to the system and coming back untouched: the write-back's copies then go
// where the key cache was, and the exit returns nothing piece by piece.
void ChooseSessionMemory() {
#if defined(__linux__)
  prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
  mallopt(M_MMAP_MAX, 0);  // every block from the heap; the system's own fallback stays
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
}

}  // namespace

int main(int argc, char **argv) {
  ChooseSessionMemory();
  std::ios::sync_with_stdio(false);
  // Never freed: the standard streams flush through it until the very end.
  std::cout.rdbuf(new TranscriptBuffer);
  runner::Options options;
  std::vector<std::string> files;
  if (!ReadArguments(argc, argv, options, files)) {
    std::cerr << kUsage;
    return 2;
  }
  bool allPlayed = true;
  for (const std::string &file : files) {
    if (files.size() > 1) std::cout << "== " << file << '\n';
    if (!PlayFile(file, options)) allPlayed = false;
    // A failure inside a modal loop can leave it open; no fresh host then.
    if (!allPlayed && standin::ActiveModalWindow() != HWND{}) break;
  }
  return allPlayed ? 0 : 1;
}
