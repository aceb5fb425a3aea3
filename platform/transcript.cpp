// The transcript: one line per observable event, sent to the host process's
// sink.
#include "platformstate.h"
#include "quote.h"
#include "transcriptruns.h"

namespace standin {

using namespace detail;

void SetEventSink(EventSink sink) { S().sink = std::move(sink); }

// The line-end check runs even with no sink set; a valid line is then dropped silently.
void Emit(const std::string &line) {
  if (line.find('\n') != std::string::npos) Fail("Emit: transcript line holds a line end: %s", line.c_str());
  if (S().sink) S().sink(line);
}

void SetEventRunSink(EventRunSink sink) { S().runSink = std::move(sink); }

// Without a run sink, "a\nb\n" becomes Emit("a") and Emit("b"). An empty run passes the check: a
// run sink still gets called, with an empty view, while the line sink gets nothing.
void EmitLines(std::string_view lines) {
  if (!transcript::IsRun(lines)) Fail("EmitLines: the last transcript line has no line end");
  if (S().runSink) return S().runSink(lines);
  transcript::ForEachLineOfRun(lines, [](std::string_view line) { Emit(std::string(line)); });
}

std::string Quote(const std::string &text) { return transcript::Quote(text); }

}  // namespace standin
