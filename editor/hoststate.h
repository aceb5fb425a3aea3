// The editor's state, shared by its source files; not for use outside editor/.
//
// A buffer holds its text as pieces: the text split at every line end, so
// that the last piece is what follows the last line end (empty when the text
// ends with one). Its lines are the pieces without that last one when it is
// empty; a buffer with no text has one empty line. Each piece but the last
// keeps the kind of line end that follows it ("\n" or "\r\n"), so that a
// file is saved with the bytes it was loaded with; the buffer's style (its
// first line end when loaded) is what op 73 answers and what lines that are
// added without a line end of their own get.
// Each piece is a view of a text in the host's text pool (textpool.h), and
// lies within that text: the byte behind a piece can always be read.
#ifndef LINARR_EDITOR_HOSTSTATE_H
#define LINARR_EDITOR_HOSTSTATE_H

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "editor.h"
#include "hostops.h"
#include "linestore.h"
#include "textpool.h"
#include "places.h"

namespace editor {
namespace detail {

// Tab stops of one buffer: an explicit list continued at its last interval,
// or, when the list is empty, every `interval` columns after column 1.
struct TabStops {
  int interval = 8;
  std::vector<int> stops;
};

// One buffer of the host.
struct Buffer {
  int handle = 0;
  std::string name;
  LineStore pieces;            // the text split at line ends, each with its own; never empty
  bool crlf = false;           // the buffer's line-end style: "\r\n" when set, else "\n"
  bool byteOrderMark = false;  // loaded from a file that began with a UTF-8 byte-order mark
  TabStops tabs;
  bool hasSelection = false;
  Selection selection;  // as set; whole-line types are widened when reported
  HostLong cursorLine = 1;
  HostLong cursorColumn = 1;
  bool marking = false;   // HostBeginSelection seen, HostEndSelection not yet
  int markType = 0;       // the type HostBeginSelection gave
  HostLong markLine = 1;  // where the marking began
  HostLong markColumn = 1;
  HostHandle createdFor = 0;  // 16-bit profile: the window HostCreateBuffer was given
  int origin = 0;             // the buffer current when HostCreateBuffer made this one, 0 for none
  // Where the text that InsertAtCursor took last (without a line break) ended
  // in the caller's memory, to tell whether the next one follows it.
  const char *lastInsertedEnd = nullptr;
  bool closed = false;  // closed by the person (CloseBuffer): its handle names nothing any more
};

// One window made with HostCreateWindow.
struct Window {
  HostHandle handle = 0;
  int buffer = 0;  // the buffer it shows, 0 for none yet
};

// One block handed out by HostAlloc.
struct Block {
  size_t bytes = 0;
  int serial = 0;  // the number of the HostAlloc call that made it
};

// A registration made with HostRegisterEventHandler.
struct RegistrationRecord {
  Registration registration;
  bool live = true;
};

// A sequence that only grows at its end, kept in chunks that never move: a
// push is a store and a count, inline, and growing never copies what is
// there. A vector of a million texts' values copies itself at every
// doubling, each time into memory touched for the first time.
template <typename T>
class GrowingLog {
 public:
  void push_back(const T &value) {
    if (next_ == chunkEnd_) AddChunk();
    *next_++ = value;
  }
  size_t size() const { return chunks_.empty() ? 0 : chunks_.size() * kChunk - (chunkEnd_ - next_); }
  bool empty() const { return size() == 0; }
  const T &operator[](size_t i) const { return chunks_[i / kChunk][i % kChunk]; }
  const T &back() const { return next_[-1]; }

 private:
  static constexpr size_t kChunk = 1 << 14;  // entries per chunk
  void AddChunk() {
    chunks_.push_back(std::unique_ptr<T[]>(new T[kChunk]));  // not zeroed: each is written before it is read
    next_ = chunks_.back().get();
    chunkEnd_ = next_ + kChunk;
  }
  std::vector<std::unique_ptr<T[]>> chunks_;
  T *next_ = nullptr;      // where the next entry goes, in the last chunk
  T *chunkEnd_ = nullptr;  // the end of the last chunk; equal to next_ while it is full or there is none
};

// What a format given to HostShowMessageFormatted is, found once
// (messageline.cpp): a sort gives the same format for each of the ranges it
// takes up, a million times for a million lines, and telling that it is the
// format given last costs less than walking it again.
struct FormatFacts {
  std::string text;              // the format's characters
  bool known = false;            // a format was given: text holds the last one
  bool integers = false;         // every conversion is %d, %i, %u, %ld, %li, %lu or %%
  bool progress = false;         // its texts are progress texts (--quiet-progress leaves them out)
  std::vector<uint8_t> readers;  // per conversion: 1 when it reads a long, | 2 when unsigned
  uint32_t logged = 0;           // 1 + its index in MessageLog::formats; 0 until a text of it is logged
};

// The message line's history (messageline.cpp). A text formatted from
// integer conversions alone is kept as its format and its values, and
// formatted only when it is read (MessageLine, LastMessage), put into the
// call log or the transcript: a sort shows one for each range it takes up,
// a million of them for a million sorted lines, and its values take less
// room and time than its text. Any other text is kept in the text pool.
struct MessageLog {
  struct Entry {
    uint32_t format;  // 0 for a plain text, else 1 + its format's index in formats
    uint32_t at;      // a plain text's index in texts, or its first value's in values
  };
  GrowingLog<Entry> entries;                                   // in the order shown
  std::vector<std::string_view> texts;                         // the plain texts, in the pool
  std::vector<std::string_view> formats;                       // each distinct format once, in the pool
  std::unordered_map<std::string_view, uint32_t> formatIndex;  // a format's index in formats
  GrowingLog<unsigned long> values;  // every conversion's value, as the widest type read
  FormatFacts lastFormat;            // the facts of the format given last
  std::string formatted;             // the text formatted last, reused: a sort's texts allocate nothing
};

// The undo history of buffers as a person edits them (useredits.cpp).
struct UserEdits {
  // Rows as the store keeps them: each text with the line end after it.
  using RowList = std::vector<StoredLine>;

  // One undo step: rows first .. first + count - 1 now stand where `rows` were.
  struct Step {
    size_t first = 0;
    RowList rows;          // what the step replaced
    size_t count = 0;      // how many rows replaced them
    Spot before;           // where the caret and the selection go when the step is undone
    Spot after;            // and when it is redone
    unsigned long id = 0;  // names the text the step leads to
    bool typing = false;   // a run of typing in row `first`, which more typing joins
  };

  // The undo history of one buffer.
  struct History {
    std::vector<Step> done;      // applied steps, the last on top
    std::vector<Step> undone;    // steps taken back, the last taken back on top
    unsigned long savedId = 0;   // the id of the text last loaded or saved (0: the first text)
    bool savedReachable = true;  // false once the saved text cannot come back by undo or redo
  };

  std::map<int, History> histories;     // by buffer handle
  unsigned long nextId = 1;             // the id the next step gets
  std::map<int, RowList> commandStart;  // each buffer's rows when BeginCommand was called
  std::map<int, Spot> commandSpots;     // and where its caret and selection stood
};

// Everything the host holds.
struct HostState {
  std::vector<std::unique_ptr<Buffer>> buffers;  // handle h is buffers[h - 1]
  int current = 0;                               // current buffer handle, 0 for none
  std::vector<Window> windows;                   // handle kFirstWindow + k is windows[k]
  HostHandle currentWindow = 0;

  TextPool texts;  // every line, text handed out and message, kept until Reset

  MessageLog messages;
  std::vector<std::string> callLog;
  bool logging = true;
  int displayUpdates = 0;
  HostWord mainWindow = kMainWindow;  // what HostMainWindow answers

  std::vector<std::string> exports;               // published prototypes
  std::vector<RegistrationRecord> registrations;  // handle h is registrations[h - 1]
  std::vector<int> failRegister;                  // events whose next registration fails
  std::optional<SaveStep> failSave;               // the step at which the next save fails

  std::unordered_map<const void *, Block> liveBlocks;
  std::unordered_set<const void *> freedBlocks;  // freed and not handed out again
  int allocCalls = 0;
  int failAllocCountdown = 0;  // the call that fails, counted down; 0 for none
  bool failAllocOverSet = false;
  size_t failAllocOver = 0;

  int bulkDepth = 0;
  int bulkHalf = 0;  // 414 or 303 when the bracket's first half has been called alone

  TranscriptSink sink;
  std::function<void()> messageObserver;  // told of every text the message line gets
  bool quietProgress = false;
  HandlerResolver resolver;

  UserEdits edits;  // every buffer's undo history
};

// The first handle HostCreateWindow gives; window handles stay apart from
// buffer handles so that one passed for the other is caught.
constexpr HostHandle kFirstWindow = 101;

// The one host. Inline, as every host operation asks for it several times.
inline HostState &State() {
  static HostState state;
  return state;
}

// Throws HostMisuse with the text.
[[noreturn]] void Misuse(const std::string &what);

// Throws HostMisuse: an argument the host defines as 0 was value.
[[noreturn]] void NotZero(long long value, const char *operation);
// Checks an argument the host defines as 0; HostMisuse otherwise. Inline: a
// sort passes one with each of its progress texts, a million of them.
inline void CheckZero(long long value, const char *operation) {
  if (value != 0) NotZero(value, operation);
}

// Sends a line to the transcript sink, if one is set.
void Emit(const std::string &line);

// The buffer with this handle; throws std::invalid_argument for an unknown
// handle (a fault of the test or scenario).
Buffer &BufferFor(int handle);
// The current buffer; throws std::invalid_argument when there is none.
Buffer &CurrentForSetup();
// Throws HostMisuse: a host operation with no current buffer.
[[noreturn]] void NoCurrentBuffer(const char *operation);
// The current buffer for a host operation; HostMisuse when there is none.
// Inline, as nearly every host operation asks for it.
inline Buffer &CurrentForOperation(const char *operation) {
  HostState &state = State();
  if (state.current == 0) NoCurrentBuffer(operation);
  return *state.buffers[state.current - 1];  // current is 0 or a handle made and not closed
}
// The buffer with this handle for a host operation; HostMisuse when unknown.
Buffer &BufferForOperation(HostHandle handle, const char *operation);
// Adds the empty buffer HostCreateBuffer makes: it takes the line-end style
// and tab stops of the current buffer (defaults when there is none).
Buffer &AddCreatedBuffer(const std::string &name);

// ---- Text of a buffer (buffertext.cpp) --------------------------------------

// Makes a buffer's text from whole lines, each ended by the buffer's line end.
void SetLines(Buffer &buffer, const std::vector<std::string> &lines);
// Makes crlf the buffer's line-end style and the line end of every line.
void SetLineEnds(Buffer &buffer, bool crlf);
// Number of lines (at least 1).
HostLong LineCount(const Buffer &buffer);
// The lines without line ends.
std::vector<std::string> LinesOf(const Buffer &buffer);
// Up to count characters of the cursor's line from the cursor on; "" past
// the end of the line or the buffer. Valid until the buffer changes.
std::string_view ReadAtCursor(const Buffer &buffer, HostLong count);
// Inserts text at the cursor (padding and adding lines as needed), breaking
// lines at "\n" and "\r\n"; the cursor ends behind it. "" changes nothing.
void InsertAtCursor(Buffer &buffer, std::string_view text);
// Deletes the selection as reported and leaves none; the cursor goes to its
// first line (a block: its first column).
void DeleteSelected(Buffer &buffer);
// The widest of lines first..last (within the buffer), in characters.
HostLong WidestInCharacters(const Buffer &buffer, HostLong first, HostLong last);
// The widest of lines first..last, in display columns with tabs expanded, at
// most the last 32-bit column.
HostLong WidestInDisplayColumns(const Buffer &buffer, HostLong first, HostLong last);

// ---- Tab stops (tabstops.cpp) -------------------------------------------------

// The first tab stop after column, in 64 bits: never short, however far.
int64_t NextStopAfter(const TabStops &tabs, int64_t column);
// The host's answer for a 32-bit column, read as unsigned: the first stop
// after it, modulo 2^32 (see tabstops.cpp).
HostLong NextTabStop(const TabStops &tabs, HostLong column);
// Checks a tab interval: at least 1, and its first stop within 32-bit
// columns. Throws std::invalid_argument otherwise.
void CheckTabInterval(int interval);
// Checks a stop list: not empty, increasing, each above 1. Throws
// std::invalid_argument otherwise.
void CheckTabStops(const std::vector<int> &stops);

// ---- Selection (selection.cpp) ------------------------------------------------

// The selection of a buffer as the host reports it; the buffer must have one.
Selection Reported(const Buffer &buffer);

// ---- Call log (calllog.cpp) ---------------------------------------------------

// One argument of a logged call, as text.
std::string LogArgument(const char *text);
std::string LogArgument(const void *block);
std::string LogArgument(long long value);
template <typename T, typename = std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>>>
std::string LogArgument(T value) {
  return LogArgument(static_cast<long long>(value));
}

// Checks that a bulk bracket's first half is directly followed by its
// second half; throws HostMisuse otherwise.
void CheckBulkOrder(int ordinal);

// Returns true when a call needs CheckBulkOrder: a bracket's first half is
// open, or the call is a second half.
inline bool BulkOrderMatters(int ordinal) {
  return State().bulkHalf != 0 || ordinal == HostOrdinal_HostBulkBeginSecond ||
         ordinal == HostOrdinal_HostBulkEndSecond;
}

// Appends "ORDINAL NAME ARGUMENTS..." to the call log.
template <typename... Args>
void LogCall(int ordinal, const char *name, const Args &...args) {
  std::string line = std::to_string(ordinal) + " " + name;
  ((line += ' ', line += LogArgument(args)), ...);
  State().callLog.push_back(std::move(line));
}

// Records a host call: checks the bulk order and, while logging is on,
// logs the call. Inline: every host operation starts with it.
template <typename... Args>
inline void RecordCall(int ordinal, const char *name, const Args &...args) {
  if (BulkOrderMatters(ordinal)) CheckBulkOrder(ordinal);
  if (State().logging) LogCall(ordinal, name, args...);
}

// ---- Memory (memory.cpp) -------------------------------------------------------

// Frees every live block and forgets the fault switches.
void ReleaseAllBlocks();

}  // namespace detail
}  // namespace editor

#endif
