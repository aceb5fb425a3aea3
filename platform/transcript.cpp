// The transcript: one line per observable event, sent to the host process's
// sink.
#include "platformstate.h"
#include "quote.h"

namespace standin {

using namespace detail;

void SetEventSink(EventSink sink) { S().sink = std::move(sink); }

void Emit(const std::string &line) {
  if (line.find('\n') != std::string::npos) Fail("Emit: transcript line holds a line end: %s", line.c_str());
  if (S().sink) S().sink(line);
}

std::string Quote(const std::string &text) { return transcript::Quote(text); }

}  // namespace standin
