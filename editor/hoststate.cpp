// The one host: its state, Reset, the transcript and buffer lookup.
#include "hostops.h"
#include "hoststate.h"

namespace editor {

namespace detail {

void Misuse(const std::string &what) { throw HostMisuse("host misuse: " + what); }

// With value 5 and operation "X" the message reads "host misuse: X expects 0, not 5".
void NotZero(long long value, const char *operation) {
  Misuse(std::string(operation) + " expects 0, not " + std::to_string(value));
}

void Emit(const std::string &line) {
  HostState &state = State();
  if (state.sink) state.sink(line);
}

// Handles count from 1: with three buffers, 3 gives buffers[2], while 0 and 4 throw. The range
// tests must come before the closed test, which indexes the vector.
Buffer &BufferFor(int handle) {
  HostState &state = State();
  if (handle < 1 || static_cast<size_t>(handle) > state.buffers.size() || state.buffers[handle - 1]->closed)
    throw std::invalid_argument("no buffer with handle " + std::to_string(handle));
  return *state.buffers[handle - 1];
}

Buffer &CurrentForSetup() {
  if (State().current == 0) throw std::invalid_argument("there is no buffer yet");
  return BufferFor(State().current);
}

void NoCurrentBuffer(const char *operation) { Misuse(std::string(operation) + " with no current buffer"); }

// Misuse never returns, so the return below is reached only with a handle that is in range and
// open.
Buffer &BufferForOperation(HostHandle handle, const char *operation) {
  HostState &state = State();
  if (handle < 1 || handle > state.buffers.size() || state.buffers[handle - 1]->closed)
    Misuse(std::string(operation) + " of unknown buffer " + std::to_string(handle));
  return *state.buffers[handle - 1];
}

}  // namespace detail

void Reset() {
  // Must come before the state is replaced, since the record of live blocks is part of that state.
  detail::ReleaseAllBlocks();
  // Drops the sink, resolver and buffers too and turns call logging back on, so set these after
  // Reset; earlier Buffer references dangle.
  detail::State() = detail::HostState();
  InstallOrdinalTable();
}

void SetTranscriptSink(TranscriptSink sink) { detail::State().sink = std::move(sink); }

void SetQuietProgress(bool on) { detail::State().quietProgress = on; }

void SetHandlerResolver(HandlerResolver resolver) { detail::State().resolver = std::move(resolver); }

// The reference is to the live log: later calls, ClearCallLog and Reset change what it shows.
const std::vector<std::string> &CallLog() { return detail::State().callLog; }

void SetCallLogging(bool on) { detail::State().logging = on; }

void ClearCallLog() { detail::State().callLog.clear(); }

int DisplayUpdates() { return detail::State().displayUpdates; }

int BulkDepth() { return detail::State().bulkDepth; }

}  // namespace editor
