// Random Sort sessions for the property tests and the fuzz targets: a plan
// of one session (buffers, selection, faults, dialog settings and clicks),
// what the rules say must come of it, and the scenario that plays it.
//
// A plan is drawn from a Chooser, which a seeded generator (the property
// test) or the bytes of a fuzz input drive. The expected outcome is worked out
// from the plan alone, with the independent model of property_oracle.h; the
// scenario text is in the runner's language, so that any session can be
// replayed with linhost.
#ifndef LINARR_TESTS_PROPERTY_SESSION_H
#define LINARR_TESTS_PROPERTY_SESSION_H

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "property_oracle.h"

namespace property {

// ---- Choices ----------------------------------------------------------------

// Where a plan's choices come from.
class Chooser {
 public:
  virtual ~Chooser() = default;
  // A number from 0 to n - 1 (n at least 1).
  virtual uint32_t Below(uint32_t n) = 0;
  // True with the given chance in percent.
  bool Chance(uint32_t percent) { return Below(100) < percent; }
  // A number from low to high, both included.
  int Between(int low, int high) {
    return low + static_cast<int>(Below(static_cast<uint32_t>(high - low + 1)));
  }
};

// Choices from a seeded Mersenne twister.
class SeededChooser : public Chooser {
 public:
  explicit SeededChooser(uint32_t seed) : random_(seed) {}
  uint32_t Below(uint32_t n) override { return static_cast<uint32_t>(random_() % n); }

 private:
  std::mt19937 random_;
};

// Choices read from bytes (a fuzz input), two at a time; 0 once they run out.
class ByteChooser : public Chooser {
 public:
  ByteChooser(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  uint32_t Below(uint32_t n) override;

 private:
  const uint8_t *data_;
  size_t size_;
  size_t next_ = 0;
};

// ---- Plans --------------------------------------------------------------------

// How the session's range is selected in the host.
enum class SelectionKind { None, Lines, Block, OtherType };

// How the dialog is left after its settings (and the sample) are made.
enum class Ending { SortClick, SortEnter, CancelClick, CancelEsc, CloseBox };

// One session.
struct Plan {
  std::string name;  // names the scenario in messages
  // A buffer made before the sorted one, which nothing may change.
  bool bystander = false;
  std::vector<std::string> bystanderLines;
  // The buffer that is sorted (current when the command runs).
  std::vector<std::string> lines;
  bool crlf = false;
  bool customTabs = false;  // "tabs" given; else stops every 8 columns
  oracle::TabStops tabs;
  SelectionKind selection = SelectionKind::None;
  int selectionType = 3;  // for OtherType
  int firstLine = 1, firstColumn = 1, lastLine = 1, lastColumn = 1;
  // Faults of the host and the platform.
  int failRegister = 0;          // an event whose registration fails, or 0
  bool failHook = false;         // the F1 hook cannot be installed
  bool failDialogFirst = false;  // a first run of Sort cannot create its dialog
  int failAllocNth = 0;          // the Nth HostAlloc of the dialog's run fails, or 0
  int64_t failAllocOver = -1;    // every HostAlloc over this many bytes fails, or -1
  // The dialog: field texts as typed, in the order 1010 1014 1005 1006.
  std::string fields[4] = {"1", "255", "0", "0"};
  bool setField[4] = {false, false, false, false};
  bool key1Descending = false, key1Numeric = false;
  bool key2Descending = false, key2Numeric = false;
  bool expandTabs = true;
  bool newBuffer = false;
  bool checkEntireBuffer = false;  // click "Sort Entire Buffer"
  bool checkSelection = false;     // click "Sort Selection" (ignored while it is disabled)
  bool sampleFirst = false;        // Prepare Sample before the ending
  Ending ending = Ending::SortClick;
  bool retry = false;  // after a failed Sort, Sort again (Expand Tabs off if tabs failed)
  bool unloadAtEnd = false;
  // The sorted buffer loaded from a file whose lines end each in its own way
  // ("\n" or "\r\n", the first deciding the style), with or without a
  // byte-order mark and a line end after the last line.
  bool fromFile = false;
  std::vector<bool> lineCrlf;  // the line end after each line is "\r\n"
  bool lastLineEnded = true;
  bool byteOrderMark = false;
};

// What a session may reach: ranges of 65,536 lines and more take a second
// each, and a loaded file needs a folder to write it to.
struct DrawOptions {
  bool largeRanges = true;
  bool files = true;
};

// Draws a session; now and then one at the edge of a width, or one whose
// buffer is loaded from a file, as options allow.
Plan DrawPlan(Chooser &chooser, const std::string &name, const DrawOptions &options = DrawOptions());

// The name and the bytes of the file a fromFile session loads.
std::string SubjectFileName(const Plan &plan);
std::string SubjectFileBytes(const Plan &plan);

// ---- Expected outcome -----------------------------------------------------------

// One press of Sort or Prepare Sample and what it must show.
struct Attempt {
  bool sample = false;  // Prepare Sample, else Sort
  bool succeeds = false;
  std::vector<std::string> boxes;  // the message boxes it shows, as transcript lines
  bool tabsFailed = false;         // failed on a tab width over 255
  bool expandTabs = true;          // Expand Tabs at the time
};

// What the rules say the session does.
struct Expectation {
  bool registerBox = false;       // _init shows its error box
  bool withdrawn = false;         // unload reaches the handler
  std::vector<Attempt> attempts;  // in order
  int dialogResult = 2;           // what the dialog ends with (after a first failed one)
  bool sorted = false;            // a Sort succeeded: the buffers changed
  int allocations = 0;            // HostAlloc calls of the dialog's run
  // The range: whole lines (type other than 4) or a block, as reported.
  bool block = false;
  int type = 3;              // its selection type
  bool prepared = false;     // some attempt ran PrepareSort (which may select the whole buffer)
  bool wholeBuffer = false;  // the range is the whole buffer, selected by PrepareSort
  int64_t firstLine = 1, lastLine = 1, firstColumn = 1, lastColumn = 1;
  std::vector<std::string> captured;    // the range's texts, as captured
  oracle::SortSettings settings;        // what the successful Sort compared by
  oracle::SortSettings sampleSettings;  // what the first successful sample compared by
};

// Works out what the plan must do.
Expectation Expect(const Plan &plan);

// ---- Scenario ---------------------------------------------------------------------

// The scenario that plays the plan; expect gives the message boxes each
// attempt shows, which the scenario answers one by one.
std::string ScenarioText(const Plan &plan, const Expectation &expect);

}  // namespace property

#endif
