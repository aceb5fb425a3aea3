// A fresh stand-in host for every test of the editor, with its transcript
// collected.
#ifndef LINARR_TESTS_EDITOR_FIXTURE_H
#define LINARR_TESTS_EDITOR_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/hostops.h"
#include "engine/hoststeps.h"

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    editor::Reset();
    editor::SetTranscriptSink([this](const std::string &line) { transcript.push_back(line); });
  }
  void TearDown() override { editor::Reset(); }

  // The current buffer's lines.
  static std::vector<std::string> CurrentLines() { return editor::Lines(editor::CurrentBuffer()); }

  // The selection as HostGetSelection fills it, after HostPrepareSelection.
  // The fields are copied out, as the 16-bit record's are not aligned.
  static editor::Selection QuerySelection() {
    SelectionRecord record{};
    EditorOp_HostPrepareSelection();
    EditorOp_HostGetSelection(&record, 1);
    editor::Selection fields;
    fields.type = record.Type;
    fields.firstLine = record.FirstLine;
    fields.firstColumn = record.FirstColumn;
    fields.lastLine = record.LastLine;
    fields.lastColumn = record.LastColumn;
    return fields;
  }

  // The extension's own whole-buffer selection (engine/hoststeps.cpp), which
  // reaches the editor through the ordinal table.
  static void SelectWholeBufferSteps(SortFlag type) { SelectWholeBuffer(type); }

  std::vector<std::string> transcript;
};

#endif
