// Test support for the key extraction and ordering tests: a fresh stand-in
// host and platform for each test, a SortState holding lines the test owns,
// and the platform's transcript (message boxes, cursors) as it was written.
#ifndef LINARR_TESTS_SUPPORT_ENGINE_FIXTURE_H
#define LINARR_TESTS_SUPPORT_ENGINE_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/sortkey.h"
#include "dialog/dialogstate.h"
#include "engine/sortprogress.h"
#include "editor.h"
#include "engine/numerickeys.h"
#include "engine/tabexpansion.h"
#include "engine/linecompare.h"
#include "engine/ordering.h"
#include "engine/sortstate.h"
#include "standin.h"

namespace support {

// Keys are made as the benchmarks make theirs.
using bench::Key;

// The key that takes no part in a comparison.
inline KeySpec NoKey() { return Key(0, 0); }

// Returns the bytes of a minimal cursor file: one 32 by 32 monochrome image.
inline std::vector<uint8_t> MinimalCursorFile() {
  std::vector<uint8_t> bytes(6 + 16 + 40, 0);
  bytes[2] = 2;    // a cursor directory
  bytes[4] = 1;    // one image
  bytes[6] = 32;   // width
  bytes[7] = 32;   // height
  bytes[14] = 40;  // image size: the bitmap header alone
  bytes[18] = 22;  // image offset
  bytes[22] = 40;  // bitmap header size
  bytes[26] = 32;  // bitmap width
  bytes[30] = 64;  // bitmap height: image and mask
  bytes[34] = 1;   // planes
  bytes[36] = 1;   // bits per pixel
  return bytes;
}

// The resource ids of the stand-in cursors put into the BusyCursorTable by
// LoadRingCursors: entry i shows as "cursor (kRingCursorBase + i)".
constexpr int kRingCursorBase = 201;

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    editor::Reset();
    standin::SetEventSink([this](const std::string &line) { transcript_.push_back(line); });
    editor::NewBuffer("keys", {""});
    SortState = SortStateRecord();
    // Handles of an earlier test are unknown to the fresh platform; a null
    // entry shows as "cursor none".
    for (HCURSOR &cursor : BusyCursorTable) cursor = 0;
  }

  void TearDown() override {
    DetachLines();
    ReleaseSortState();
    EXPECT_EQ(editor::LiveAllocations(), 0u) << "host blocks left after ReleaseSortState";
    SortState = SortStateRecord();
    for (HCURSOR &cursor : BusyCursorTable) cursor = 0;
    standin::Reset();
    editor::Reset();
  }

  // Puts lines into the SortState as CaptureLines leaves them: a range from
  // line 1, whole lines read from column 1 when firstColumn is 1, else a
  // column block from firstColumn; LongestLineLength raised by their lengths.
  // The LineTable is the fixture's own, not a host block.
  void UseLines(const std::vector<std::string> &lines, int32_t firstColumn = 1) {
    if (lines.size() > std::numeric_limits<SortCount>::max())
      throw std::invalid_argument("UseLines: more lines than a LineCount holds");
    texts_ = lines;
    table_.clear();
    for (const std::string &text : texts_) table_.push_back(text.c_str());
    SelectionRecord &range = SortState.Selection;
    range.Type = firstColumn == 1 ? SELECTION_LINES : SELECTION_COLUMN_BLOCK;
    range.FirstLine = 1;
    range.LastLine = static_cast<int32_t>(lines.size());
    range.FirstColumn = firstColumn;
    // The record is packed as the host fills it: its fields are set by value.
    int32_t lastColumn = firstColumn;
    for (const std::string &text : texts_) {
      if (text.size() > SortState.LongestLineLength)
        SortState.LongestLineLength = static_cast<SortCount>(text.size());
      lastColumn = std::max(lastColumn, firstColumn + static_cast<int32_t>(text.size()) - 1);
    }
    range.LastColumn = lastColumn;
    SortState.LineCount = static_cast<SortCount>(lines.size());
    SortState.LineTable = table_.empty() ? nullptr : table_.data();
  }

  // Sets both keys and "Expand Tabs", then builds the tables PrepareSort
  // would: the TabWidthTable when tabs are expanded, a NumericKeyArray for
  // each numeric key. Earlier tables are released first.
  void UseKeys(const KeySpec &key1, const KeySpec &key2, bool expandTabs = false) {
    ReleaseTables();
    SortState.Key1 = key1;
    SortState.Key2 = key2;
    SortState.ExpandTabs = expandTabs ? 1 : 0;
    if (expandTabs) {
      ASSERT_NE(BuildTabWidthTable(), 0);
    }
    if (key1.Numeric) {
      SortState.NumericKeys1 = BuildNumericKeyArray(key1.BeginColumn, key1.EndColumn);
      ASSERT_NE(SortState.NumericKeys1, nullptr);
    }
    if (key2.Numeric) {
      SortState.NumericKeys2 = BuildNumericKeyArray(key2.BeginColumn, key2.EndColumn);
      ASSERT_NE(SortState.NumericKeys2, nullptr);
    }
  }

  // Frees the tables built for the keys and keeps the lines.
  void ReleaseTables() {
    SortCount count = SortState.LineCount;
    const char **table = SortState.LineTable;
    DetachLines();
    ReleaseSortState();
    SortState.LineCount = count;
    SortState.LineTable = table;
  }

  // The texts of the LineTable entries, in their present order.
  std::vector<std::string> Order() const {
    std::vector<std::string> order;
    for (SortCount i = 0; i < SortState.LineCount; i++) order.push_back(SortState.LineTable[i]);
    return order;
  }

  // The transcript lines that start with prefix ("msgbox", "cursor").
  std::vector<std::string> TranscriptOf(const std::string &prefix) const {
    std::vector<std::string> lines;
    for (const std::string &line : transcript_) {
      if (line.compare(0, prefix.size(), prefix) == 0) lines.push_back(line);
    }
    return lines;
  }

  // Returns how many host calls of the call log start with prefix ("60 ").
  static size_t HostCalls(const std::string &prefix) {
    size_t count = 0;
    for (const std::string &line : editor::CallLog()) count += line.compare(0, prefix.size(), prefix) == 0;
    return count;
  }

  // Fills the BusyCursorTable with eight distinct cursors, entry i showing as
  // "cursor (kRingCursorBase + i)".
  void LoadRingCursors() {
    standin::ModuleResources resources;
    for (int i = 0; i < BUSY_CURSOR_COUNT; i++) resources.cursors[kRingCursorBase + i] = MinimalCursorFile();
    HINSTANCE module = standin::RegisterModuleResources(resources);
    for (int i = 0; i < BUSY_CURSOR_COUNT; i++) {
      BusyCursorTable[i] = LoadCursor(module, MAKEINTRESOURCE(kRingCursorBase + i));
      ASSERT_NE(BusyCursorTable[i], HCURSOR(0));
    }
  }

  std::vector<std::string> transcript_;

 private:
  // Takes the fixture's own LineTable out of the SortState, so that
  // ReleaseSortState frees only the host's blocks.
  void DetachLines() {
    SortState.LineTable = nullptr;
    SortState.LineCount = 0;
  }

  std::vector<std::string> texts_;
  std::vector<const char *> table_;
};

}  // namespace support

#endif
