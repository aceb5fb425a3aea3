// The stand-in host editor: what the tests and the scenario runner use to set
// up buffers, watch what the extension did and inject faults.
//
// The editor keeps buffers of lines (each with a name, a line-end style, tab
// stops, a selection and a cursor), a message line, the functions the
// extension published, its event registrations and the blocks it allocated.
// The extension reaches the editor only through the host operations
// (hostops.h), natively through HostOrdinalTable. This core is portable C++17
// with no system calls but for writing a file safely (filereplace.cpp) and
// telling which file a path names (fileidentity.cpp), so that the same
// sources also build hostapi.dll.
//
// Misuse of the host operations by the extension (an unknown handle, an
// unbalanced bulk bracket, a bad free, a wrong fixed argument) throws
// HostMisuse; the scenario runner reports it and exits nonzero. Bad input from
// a test or a scenario (a selection outside the buffer, tab stops out of
// order) throws std::invalid_argument.
#ifndef LINARR_EDITOR_EDITOR_H
#define LINARR_EDITOR_EDITOR_H

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host/widths.h"
#include "platform/mainwindow.h"

namespace editor {

// Thrown when the extension uses a host operation wrongly.
class HostMisuse : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// The value HostMainWindow returns: the host's main window, which the
// extension uses as the owner of its dialog. The platform stand-in knows this
// handle as the main window.
constexpr HostWord kMainWindow = standin::kHostMainWindow;

// Makes HostMainWindow answer another window: a host with a real window of
// its own (Linpad) gives its frame, which then owns the dialog. Reset goes
// back to kMainWindow.
void SetMainWindow(HostWord window);

// ---- The host as a whole --------------------------------------------------------

// Returns the editor to a fresh host: no buffers, windows, faults, call log,
// message line, exports, registrations or live blocks (blocks still held are
// released), call logging on, no transcript sink, the ordinal table installed.
void Reset();

// ---- Buffers ---------------------------------------------------------------------

// Makes a buffer of the given lines, each ended by the line end ("\r\n" when
// crlf, else "\n"), with tab stops every 8 columns and no selection. It becomes
// current. Returns its handle (1, 2, 3 ... in order of creation).
int NewBuffer(const std::string &name, const std::vector<std::string> &lines, bool crlf = false);

// Line-end style of the current buffer, which also becomes the line end of
// every line it has.
void SetEol(bool crlf);
// Tab stops of the current buffer at 1+N, 1+2N, ... (N >= 1).
void SetTabs(int interval);
// Tab stops of the current buffer at the given columns (increasing, each
// above 1), continued at the last interval.
void SetTabStops(const std::vector<int> &stops);

// Selections of the current buffer. Lines must lie within the buffer;
// columns are 1-based, a block's last column not before its first.
void SelectNone();
void SelectLines(int first, int last);                                           // type 3
void SelectBlock(int firstLine, int firstColumn, int lastLine, int lastColumn);  // type 4
// A selection of any type the selection record can hold (in the 16-bit
// profile a 16-bit value); every type other than 4 is whole lines.
void SelectType(int type, int firstLine, int firstColumn, int lastLine, int lastColumn);

// The selection of a buffer as the host reports it (HostGetSelection).
struct Selection {
  int type = 0;
  int firstLine = 0;
  int firstColumn = 0;
  int lastLine = 0;
  int lastColumn = 0;
};
// Returns the reported selection of a buffer, or nothing when it has none.
// Whole-line selections report FirstColumn 1 and LastColumn = the widest of
// their lines with tabs expanded, at least 1.
std::optional<Selection> ReportedSelection(int buffer);

// The lines of a buffer, without line ends (an empty buffer has one empty line).
std::vector<std::string> Lines(int buffer);
// The current buffer's handle, 0 when there is none.
int CurrentBuffer();
// Every buffer's handle, in order of creation, but for those closed.
std::vector<int> Buffers();
// Closes a buffer as a person does in an editor window: its text and undo
// history go, its handle names no buffer any more (and is not given again),
// and buffers the extension made from it take its origin. When it was
// current, no buffer is current.
void CloseBuffer(int buffer);
// The lines of every buffer together.
size_t TotalLines();
std::string BufferName(int buffer);
// Gives a buffer another name (Linpad names a buffer after the file it is
// saved as).
void RenameBuffer(int buffer, const std::string &name);
// The buffer that was current when the extension made this one with
// HostCreateBuffer, which "<Sort Results>" was sorted from; 0 for a buffer
// made otherwise, or when none was current.
int BufferOrigin(int buffer);
// True when the buffer's line end is "\r\n".
bool BufferCrlf(int buffer);
// The cursor of a buffer: line and column, 1-based.
std::pair<int, int> Cursor(int buffer);

// Reads a file into a new current buffer named after the file (without its
// folders). Lines break at "\n" and "\r\n", and each keeps its own line end;
// the buffer's style is that of the first line end ("\n" when there is none).
// A UTF-8 byte-order mark at the start is kept as the buffer's, not as text of
// line 1. Returns "" or the reason it could not: files that cannot be read
// and files holding a NUL byte are refused, and nothing is loaded then.
std::string LoadFile(const std::string &path);
// The same, with the buffer's name given.
std::string LoadFile(const std::string &path, const std::string &name);
// How a save wrote the file, for the one who saved (see filereplace.h).
struct SaveNote {
  // The file was written in place, its old text kept in a private copy on
  // the disk until the new text was whole: a rename would have lost one of
  // its other hard links, its owner or an attribute, or its folder may not
  // be written. false: a temporary file took the file's place.
  bool inPlace = false;
};
// Writes a buffer to a file: its byte-order mark if it was loaded
// with one, then each line with its own line end. A file loaded and saved
// unchanged gets the same bytes. The file stays the same file: its owner,
// permissions, extended attributes (on Windows its attributes, ACLs and
// streams) and hard links are kept, and a symbolic link stays a link with
// its target saved; a link that leads nowhere and a file the saver may not
// write are refused. A save that fails (no room, no right, a failed write)
// leaves the file as it was and no temporary file behind. Returns "" or the
// reason, naming the file and what the system said.
std::string SaveFile(int buffer, const std::string &path, SaveNote &note);
// The same for the current buffer (a scenario's `save`).
std::string SaveFile(const std::string &path);
std::string SaveFile(const std::string &path, SaveNote &note);
// Whether the file at path exists and may not be written: natively, the
// system gives the saver no right to write it; on Windows, its read-only
// attribute is set.
bool FileIsReadOnly(const std::string &path);
// The bytes SaveFile writes for a buffer.
std::string FileBytes(int buffer);

// ---- What the extension did ------------------------------------------------------

// Every text shown on the message line, formatted, in order (a copy).
std::vector<std::string> MessageLine();
// The last text shown on the message line, formatted; "" before the first.
std::string LastMessage();
// Is called after each text the message line gets, as the extension shows
// it: a window repaints its message line from LastMessage at a pace of its
// own, so that a million progress texts are not a million paintings.
void SetMessageObserver(std::function<void()> observer);
// Every host call, one short line each ("18 HostCreateBuffer \"<Sort Results>\" 0 0"),
// while call logging is on. Texts are quoted with C escapes; blocks are named
// "#N", the Nth HostAlloc since Reset; HostShowMessageFormatted logs its
// format and then the formatted text.
const std::vector<std::string> &CallLog();
void SetCallLogging(bool on);
void ClearCallLog();
// The prototype texts published with HostExportFunction, in order.
const std::vector<std::string> &Exports();
// True when a published prototype names the function: "Sort" names Sort,
// "long _UnInitSort long long" names _UnInitSort.
bool IsPublished(const std::string &function);
// Blocks from HostAlloc not yet freed.
size_t LiveAllocations();
// HostUpdateDisplay calls since Reset.
int DisplayUpdates();
// Open bulk brackets (HostBulkBegin without its HostBulkEnd).
int BulkDepth();

// A live event registration.
struct Registration {
  HostHandle handle = 0;
  int event = 0;
  std::string function;
};
// The live registrations, in order of their handles.
std::vector<Registration> Registrations();

// ---- Faults ----------------------------------------------------------------------

// The nth HostAlloc from now (1: the next) returns null, once.
void FailAllocNth(int n);
// From now on, every HostAlloc of more than `bytes` bytes returns null.
void FailAllocOver(size_t bytes);
// The next registration for `event` returns 0, once.
void FailRegister(int event);
// The steps of a save, each of which the system can refuse. Through a
// rename: making the temporary file beside the file (Create), giving it the
// file's owner and permissions (Mode), writing the text (Write), flushing it
// (Flush), and putting it in the file's place (Replace). In place: making the
// copy of the old text (Create), filling and flushing it (Backup), writing
// (Write) and flushing (Flush) the file; Restore fails the write and then the
// putting back of the old text, so that the copy is kept.
enum class SaveStep { Create, Mode, Backup, Write, Flush, Replace, Restore };
// The next save fails at that step, once, with the error the system gives
// for such a failure (no right, no room, an input/output error ...).
void FailSave(SaveStep step);
// The step a scenario names: "create", "mode", "backup", "write", "flush",
// "replace" or "restore".
std::optional<SaveStep> SaveStepNamed(const std::string &name);

// ---- Transcript and events -------------------------------------------------------

// Receives the editor's transcript lines: `export "Sort"`,
// `register 1063 "_UnInitSort" = 1`, `unregister 1`, `message "TEXT"`.
using TranscriptSink = std::function<void(const std::string &line)>;
void SetTranscriptSink(TranscriptSink sink);
// When on, the transcript leaves out the progress texts of sorting, reading
// and inserting; the message line still keeps them.
void SetQuietProgress(bool on);

// A host event handler as the extension publishes it ("long NAME long long").
typedef HostLong (*EventHandlerProc)(HostLong event, char *text);
// Finds a published function of the loaded extension by the name it was
// registered under; returns null when the extension has no such function.
using HandlerResolver = std::function<EventHandlerProc(const std::string &function)>;
void SetHandlerResolver(HandlerResolver resolver);

// Sends an event to every handler registered for it, in order of
// registration, with a writable copy of text that each handler may change;
// text then holds what the handlers left. Returns the last handler's result,
// or nothing when no handler is registered for the event. Throws HostMisuse
// when a registered function was never published or cannot be found.
std::optional<HostLong> SendEvent(int event, std::string &text);

// ---- Texts -----------------------------------------------------------------------

// Quotes text with C escapes: \" \\ \t \r \n and \xHH for other bytes below
// 0x20 and from 0x7f; other bytes stay as they are.
std::string Quote(const std::string &text);
// Reads a quoted text starting at text[pos] (which must be '"'), undoing the
// escapes of Quote (\xH and \xHH, any case). Sets pos behind the closing
// quote. Throws std::invalid_argument naming the fault (no closing quote, an
// unknown escape, a NUL byte).
std::string Unquote(const std::string &text, size_t &pos);

// Gives emit, one by one, the lines `dump` prints for every buffer, in order
// of creation: `buffer "NAME" current type 4 1 10 5 14` (or `none` for no
// selection; ` current` only for the current buffer), then each line as
// `| text`, or `|` alone for an empty line.
void DumpBuffers(const std::function<void(const std::string &line)> &emit);
// Gives emitRun the same lines, each ended by "\n", gathered into runs of
// about a megabyte: a print of a million lines takes fifty calls, not a
// million.
void DumpBuffersInRuns(const std::function<void(std::string_view lines)> &emitRun);

}  // namespace editor

#endif
