// Edits a person makes in an editor window, undo of them and of a whole
// extension command, the modified state, and tab stops as text.
#include <fstream>
#include <sstream>

#include "editor/useredits.h"
#include "support/testfiles.h"
#include "support/editor_fixture.h"

namespace {

using editor::Place;
using Rows = std::vector<std::string>;

class EditorUserEdits : public EditorTest {
 protected:
  // The rows of a buffer, the last one (after the last line end) included.
  static Rows RowsOf(int buffer) {
    Rows rows;
    for (size_t k = 0; k < editor::RowCount(buffer); k++) rows.emplace_back(editor::RowText(buffer, k));
    return rows;
  }
  // Loads rows (joined by line ends) as a file into a new buffer; returns it.
  static int Load(const Rows &rows) {
    std::string path = TestFilePath("editor_useredits.in");
    std::ofstream out(path, std::ios::binary);
    for (size_t k = 0; k < rows.size(); k++) out << (k ? "\n" : "") << rows[k];
    out.close();
    editor::Reset();
    EXPECT_EQ(editor::LoadFile(path), "");
    return editor::CurrentBuffer();
  }
  // The bytes SaveFile writes for the current buffer.
  static std::string SavedBytes() {
    std::string path = TestFilePath("editor_useredits.txt");
    EXPECT_EQ(editor::SaveFile(path), "");
    return ReadTestFile(path);
  }
};

// One key's edit: the rows before, where it happens, the rows after and where the caret ends.
struct EditCase {
  const char *what;
  Rows before;
  Place at;
  Rows after;
  Place caret;
};

TEST_F(EditorUserEdits, EachKeyEditsTheRowsAndUndoPutsThemBack) {
  const EditCase cases[] = {
      {"type", {"ab", ""}, {0, 1}, {"aXb", ""}, {0, 2}},
      {"type past the end", {"ab", ""}, {0, 4}, {"ab  X", ""}, {0, 5}},
      {"enter", {"abc", ""}, {0, 1}, {"a", "bc", ""}, {1, 0}},
      {"enter past the end", {"ab", ""}, {0, 5}, {"ab", "", ""}, {1, 0}},
      {"backspace", {"abc", ""}, {0, 2}, {"ac", ""}, {0, 1}},
      {"backspace joins", {"ab", "cd", ""}, {1, 0}, {"abcd", ""}, {0, 2}},
      {"backspace at the very start", {"ab", ""}, {0, 0}, {"ab", ""}, {0, 0}},
      {"backspace past the end moves", {"ab", ""}, {0, 4}, {"ab", ""}, {0, 3}},
      {"delete", {"abc", ""}, {0, 1}, {"ac", ""}, {0, 1}},
      {"delete joins", {"ab", "cd", ""}, {0, 2}, {"abcd", ""}, {0, 2}},
      {"delete past the end pads", {"ab", "cd", ""}, {0, 3}, {"ab cd", ""}, {0, 3}},
      {"delete at the end of the text", {"ab"}, {0, 2}, {"ab"}, {0, 2}},
  };
  for (const EditCase &c : cases) {
    SCOPED_TRACE(c.what);
    int buffer = Load(c.before);
    std::string what = c.what;
    Place caret;
    if (what.rfind("type", 0) == 0) caret = editor::TypeText(buffer, c.at, "X");
    if (what.rfind("enter", 0) == 0) caret = editor::BreakRow(buffer, c.at);
    if (what.rfind("backspace", 0) == 0) caret = editor::DeleteBefore(buffer, c.at);
    if (what.rfind("delete", 0) == 0) caret = editor::DeleteAt(buffer, c.at);
    EXPECT_EQ(RowsOf(buffer), c.after);
    EXPECT_EQ(caret.row, c.caret.row);
    EXPECT_EQ(caret.column, c.caret.column);
    editor::Spot back;
    EXPECT_EQ(editor::Undo(buffer, back), c.after != c.before);
    EXPECT_EQ(RowsOf(buffer), c.before);
    if (c.after == c.before) continue;
    // Undo stands the caret where the key was pressed, redo where it left it.
    EXPECT_EQ(back.caret.row, c.at.row);
    EXPECT_EQ(back.caret.column, c.at.column);
    ASSERT_TRUE(editor::Redo(buffer, back));
    EXPECT_EQ(back.caret.row, c.caret.row);
    EXPECT_EQ(back.caret.column, c.caret.column);
    EXPECT_EQ(back.mark, editor::Mark::None);
  }
}

TEST_F(EditorUserEdits, TypingInOneRowIsOneStepAndSavingEndsIt) {
  int buffer = editor::NewBuffer("t", {"x"});
  Place at{0, 0};
  for (char c : std::string("abc")) at = editor::TypeText(buffer, at, std::string(1, c));
  EXPECT_EQ(editor::Lines(buffer), Rows{"abcx"});
  EXPECT_TRUE(editor::Modified(buffer));
  editor::MarkSaved(buffer);
  EXPECT_FALSE(editor::Modified(buffer));
  at = editor::TypeText(buffer, at, "d");
  EXPECT_TRUE(editor::Modified(buffer));
  editor::Spot caret;
  ASSERT_TRUE(editor::Undo(buffer, caret));  // the "d" alone
  EXPECT_EQ(editor::Lines(buffer), Rows{"abcx"});
  EXPECT_FALSE(editor::Modified(buffer));
  ASSERT_TRUE(editor::Undo(buffer, caret));  // the whole of "abc"
  EXPECT_EQ(editor::Lines(buffer), Rows{"x"});
  EXPECT_EQ(caret.caret.column, 0u);
  EXPECT_TRUE(editor::Modified(buffer));
  EXPECT_FALSE(editor::Undo(buffer, caret));
  ASSERT_TRUE(editor::Redo(buffer, caret));
  EXPECT_FALSE(editor::Modified(buffer));
  EXPECT_EQ(caret.caret.column, 3u);  // behind the whole run of typing
  // A new edit after undoing past the saved text makes it unreachable.
  ASSERT_TRUE(editor::Undo(buffer, caret));
  editor::BreakRow(buffer, {0, 0});
  EXPECT_FALSE(editor::Redo(buffer, caret));
  EXPECT_TRUE(editor::Modified(buffer));
}

// A command as the extension runs one: the selection deleted and the sorted
// lines inserted through the host operations, then a new buffer made. The
// file's mixed line ends come back with the undo.
TEST_F(EditorUserEdits, AWholeCommandIsOneStepUndoneAndRedoneByteForByte) {
  int buffer = Load({"c\r", "b", "a\r", "tail\tend", ""});  // mixed line ends
  std::string original = SavedBytes();
  editor::SelectLines(1, 3);
  // Before, lines 1-3 marked from the anchor on row 0 to the caret on row 2;
  // after, a block the command left.
  const editor::Spot marked{{2, 1}, {0, 0}, editor::Mark::Lines};
  const editor::Spot left{{0, 0}, {2, 3}, editor::Mark::Block};
  editor::BeginCommand([&](int each) { return each == buffer ? marked : editor::Spot{}; });
  EditorOp_HostGotoPosition(1, 1);
  std::vector<const char *> read;
  for (int line = 1; line <= 3; line++) {
    EditorOp_HostGotoPosition(line, 1);
    read.push_back(EditorOp_HostReadText(100));
  }
  SelectionRecord record{};
  EditorOp_HostPrepareSelection();
  EditorOp_HostGetSelection(&record, 1);
  EditorOp_HostDeleteSelection();
  for (int k = 2; k >= 0; k--) EditorOp_HostInsertText((std::string(read[k]) + "\r\n").c_str());
  editor::NewBuffer("<Sort Results>", {});
  EditorOp_HostSetCurrentBuffer(buffer);
  editor::EndCommand([&](int each) { return each == buffer ? left : editor::Spot{}; });
  ASSERT_EQ(editor::Lines(buffer), (Rows{"a", "b", "c", "tail\tend"}));
  std::string sorted = SavedBytes();
  EXPECT_TRUE(editor::Modified(buffer));

  // Undo and redo bring back the selection of each side with the text.
  auto same = [](const editor::Spot &a, const editor::Spot &b) {
    return a.mark == b.mark && a.caret.row == b.caret.row && a.caret.column == b.caret.column &&
           a.anchor.row == b.anchor.row && a.anchor.column == b.anchor.column;
  };
  editor::Spot caret;
  ASSERT_TRUE(editor::Undo(buffer, caret));
  EXPECT_EQ(SavedBytes(), original);
  EXPECT_FALSE(editor::Modified(buffer));
  EXPECT_TRUE(same(caret, marked));
  ASSERT_TRUE(editor::Redo(buffer, caret));
  EXPECT_EQ(SavedBytes(), sorted);
  EXPECT_TRUE(same(caret, left));
  // The buffer the command made has nothing to undo.
  EXPECT_FALSE(editor::Undo(buffer + 1, caret));
}

TEST_F(EditorUserEdits, TabStopsReadAndWriteAsAPersonTypesThem) {
  int buffer = editor::NewBuffer("t", {"x"});
  EXPECT_EQ(editor::TabStopsText(buffer), "8");
  EXPECT_EQ(editor::SetTabStopsText(buffer, "4"), "");
  EXPECT_EQ(editor::TabStopsText(buffer), "4");
  EXPECT_EQ(editor::NextTabStopOf(buffer, 1), 5);
  EXPECT_EQ(editor::SetTabStopsText(buffer, "5, 9 20"), "");
  EXPECT_EQ(editor::TabStopsText(buffer), "5,9,20");
  EXPECT_EQ(editor::NextTabStopOf(buffer, 20), 31);
  for (const char *bad : {"", "x", "0", "9,5", "1,4", "-3"}) {
    SCOPED_TRACE(bad);
    EXPECT_NE(editor::SetTabStopsText(buffer, bad), "");
    EXPECT_EQ(editor::TabStopsText(buffer), "5,9,20");
  }
}

// A buffer closed in a window: gone from the list, the dump and the host
// operations, its handle never given again; a buffer the extension made from
// it takes its origin, so the file dialogs still find a folder.
TEST_F(EditorUserEdits, AClosedBufferIsGoneAndItsHandleNamesNothing) {
  int first = editor::NewBuffer("first", {"a"});
  int second = editor::NewBuffer("second", {"b"});
  editor::TypeText(second, {0, 0}, "x");
#if defined(LINARR_PROFILE16)
  HostHandle window = EditorOp_HostCreateWindow(0x8000, 0x8000, 0x8000, 0x8000, 0);
  int made = static_cast<int>(EditorOp_HostCreateBuffer(window, "<Sort Results>", 0, 0));
#else
  int made = static_cast<int>(EditorOp_HostCreateBuffer("<Sort Results>", 0, 0));
#endif
  EditorOp_HostSetCurrentBuffer(static_cast<HostHandle>(second));
  ASSERT_EQ(editor::BufferOrigin(made), second);
  editor::CloseBuffer(second);
  EXPECT_EQ(editor::Buffers(), (std::vector<int>{first, made}));
  EXPECT_EQ(editor::CurrentBuffer(), 0);
  EXPECT_EQ(editor::BufferOrigin(made), 0);  // "second" was made with none current
  EXPECT_THROW(editor::Lines(second), std::invalid_argument);
  EXPECT_THROW(EditorOp_HostSetCurrentBuffer(static_cast<HostHandle>(second)), editor::HostMisuse);
  std::vector<std::string> dump;
  editor::DumpBuffers([&dump](const std::string &line) { dump.push_back(line); });
  EXPECT_EQ(dump, (std::vector<std::string>{"buffer \"first\" none", "| a", "buffer \"<Sort Results>\" none",
                                            "|"}));
  EXPECT_EQ(editor::NewBuffer("third", {}), made + 1);
}

}  // namespace
