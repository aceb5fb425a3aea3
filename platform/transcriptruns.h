// Runs of transcript lines: many whole lines, each ended by "\n", handed on in
// one piece. A buffer's text is printed a million lines at a time, and one
// call per line through the transcript's sinks would cost more than the sort
// it follows. Header-only and portable, so that the native stand-in, the
// Windows stand-in and the editor core share it.
#ifndef LINARR_PLATFORM_TRANSCRIPTRUNS_H
#define LINARR_PLATFORM_TRANSCRIPTRUNS_H

#include <string_view>

namespace transcript {

// Returns true when lines is a run: empty, or whole lines each ended by "\n".
inline bool IsRun(std::string_view lines) { return lines.empty() || lines.back() == '\n'; }

// Calls emit(line) for each line of a run (IsRun), without its line end.
template <typename Emit>
void ForEachLineOfRun(std::string_view lines, Emit emit) {
  while (!lines.empty()) {
    size_t end = lines.find('\n');
    emit(lines.substr(0, end));
    lines.remove_prefix(end + 1);
  }
}

}  // namespace transcript

#endif
