// How the stand-ins fail loudly: the one report of a fault the extension or a
// scenario made, for the native stand-in and its Windows form alike.
#ifndef LINARR_PLATFORM_FAIL_H
#define LINARR_PLATFORM_FAIL_H

namespace standin {

// Sends out what the transcript holds so far, prints "standin: " and the
// formatted reason (unprintable bytes escaped) to stderr and ends the process:
// natively with abort, so that a death test or a debugger sees the signal;
// on Windows with exit status 70, as abort would open the run time's box.
[[noreturn]] void Fail(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace standin

#endif
