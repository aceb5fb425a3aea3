// The stand-in editor's text operations: reading, inserting, deleting, and
// the texts HostReadText hands out.
#include <cctype>
#include <functional>

#include "support/editor_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// One edit: a buffer, what is done to it, and the lines it must end with.
struct EditCase {
  const char *name;
  Lines before;
  // Held as a function because the table is built before any buffer exists; the test calls it once
  // NewBuffer has made the buffer it works on.
  std::function<void()> edit;
  Lines after;
};

void Goto(HostLong line, HostLong column) { EditorOp_HostGotoPosition(line, column); }
void Insert(const char *text) { EditorOp_HostInsertText(text); }
// Both line numbers count from 1 and are inclusive, so (2, 3) removes two lines. Any earlier
// selection is replaced.
void DeleteLines(int first, int last) {
  editor::SelectLines(first, last);
  EditorOp_HostDeleteSelection();
}

const EditCase kEdits[] = {
    {"cursor moves alone change nothing", {"ab"}, [] { Goto(9, 40); }, {"ab"}},
    {"inserting the empty text past the end changes nothing",
     {"ab"},
     [] {
       // Moving past the end adds no lines or spaces; only inserted text does, and the empty text
       // must not count as such.
       Goto(5, 9);
       Insert("");
     },
     {"ab"}},
    {"inserting inside a line",
     {"abcd"},
     [] {
       Goto(1, 3);
       Insert("XY");
     },
     {"abXYcd"}},
    {"inserting past a line's end pads with spaces",
     {"ab", "c"},
     [] {
       // Column 5 of a two-character line leaves columns 3 and 4 to be filled with spaces before
       // the "x".
       Goto(1, 5);
       Insert("x");
     },
     {"ab  x", "c"}},
    {"inserting past the buffer's end adds empty lines",
     {"a"},
     [] {
       Goto(4, 3);
       Insert("x");
     },
     {"a", "", "", "  x"}},
    {"inserting a line end splits the line",
     {"abcd"},
     [] {
       Goto(1, 3);
       Insert("X\nY");
     },
     {"abX", "Ycd"}},
    {"\\r\\n breaks lines as \\n does",
     {"abcd"},
     [] {
       // Each "\r\n" is a single break. The first ends "abX", the second ends "Y", and what stood
       // behind the cursor, "cd", becomes a line of its own.
       Goto(1, 3);
       Insert("X\r\nY\r\n");
     },
     {"abX", "Y", "cd"}},
    {"a line end alone splits the line at the cursor",
     {"abcd", "e"},
     [] {
       // The break leaves the cursor at the start of the new line, so the "X" lands before "cd"
       // and not after "ab".
       Goto(1, 3);
       Insert("\n");
       Insert("X");
     },
     {"ab", "Xcd", "e"}},
    {"a line end alone past the line's end pads it and opens an empty line",
     {"ab"},
     [] {
       Goto(1, 4);
       Insert("\r\n");
       Insert("X");
     },
     {"ab ", "X"}},
    {"a lone \\r is an ordinary character",
     {"ab"},
     [] {
       Goto(1, 2);
       Insert("\r");
     },
     {"a\rb"}},
    {"deleting lines in the middle", {"a", "b", "c", "d"}, [] { DeleteLines(2, 3); }, {"a", "d"}},
    {"deleting every line leaves one empty line", {"a", "b"}, [] { DeleteLines(1, 2); }, {""}},
    {"deleting the last line keeps the others' line ends",
     {"a", "b"},
     [] {
       DeleteLines(2, 2);
       Goto(2, 1);
       Insert("z");
     },
     {"a", "z"}},
    {"deleting a block removes only its columns",
     {"abcdef", "xy", "", "123456"},
     [] {
       // Columns 2 to 4 are removed inclusively. "xy" reaches only column 2 and loses just its
       // "y", and the empty line stays as it is.
       editor::SelectBlock(1, 2, 4, 4);
       EditorOp_HostDeleteSelection();
     },
     {"aef", "x", "", "156"}},
    {"sorted lines written back in place, as the extension does",
     {"b", "c", "a", "tail"},
     [] {
       // Only "tail" is left after the deletion. Each text followed by a line end pushes it down
       // one line and leaves the cursor in front of it, ready for the next text.
       DeleteLines(1, 3);
       Goto(1, 1);
       for (const char *text : {"a", "b", "c"}) {
         Insert(text);
         Insert("\n");
       }
     },
     {"a", "b", "c", "tail"}},
    {"a block written back at its column, without line ends",
     {"xx12", "yy34", "zz"},
     [] {
       // Removing columns 3 and 4 leaves "xx", "yy" and "zz", so column 3 is then just behind the
       // end of every line and each insertion appends without padding.
       editor::SelectBlock(1, 3, 3, 4);
       EditorOp_HostDeleteSelection();
       const char *texts[] = {"", "12", "34"};
       for (int k = 0; k < 3; k++) {
         Goto(1 + k, 3);
         Insert(texts[k]);
       }
     },
     {"xx", "yy12", "zz34"}},
};

// GoogleTest finds this by the argument's type and uses it to show the parameter in its output.
void PrintTo(const EditCase &c, std::ostream *out) { *out << c.name; }

class EditorEdits : public EditorTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(EditorEdits, EndWithTheExpectedLines) {
  editor::NewBuffer("edited", GetParam().before);
  GetParam().edit();
  EXPECT_EQ(CurrentLines(), GetParam().after);
}

// A test name from the case's description.
std::string CaseName(const ::testing::TestParamInfo<EditCase> &info) {
  std::string name;
  // GoogleTest accepts only letters, digits and underscores here and needs distinct names, so two
  // descriptions must not differ in punctuation alone. The cast matters because isalnum is
  // undefined for negative char values.
  for (const char *c = info.param.name; *c != '\0'; c++) name += std::isalnum((unsigned char)*c) ? *c : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Table, EditorEdits, ::testing::ValuesIn(kEdits), CaseName);

// One read: the cursor, the count, the text it must give.
struct ReadCase {
  HostLong line, column, count;
  const char *text;
};

TEST_F(EditorTest, ReadingGivesUpToCountCharactersAndNothingPastTheEnd) {
  editor::NewBuffer("read", {"abcdef", "", "x\ty"});
  const ReadCase reads[] = {
      {1, 1, 6, "abcdef"}, {1, 1, 100, "abcdef"}, {1, 3, 2, "cd"}, {1, 6, 9, "f"}, {1, 7, 5, ""},
      {1, 2, 0, ""},       {2, 1, 5, ""},         {3, 2, 1, "\t"}, {4, 1, 5, ""},  {99, 1, 5, ""},
  };
  for (const ReadCase &read : reads) {
    Goto(read.line, read.column);
    // A read stops at the end of its line however large the count: 100 from column 1 gives only
    // "abcdef". A cursor behind the last character or the last line gives an empty string, not
    // null.
    EXPECT_STREQ(EditorOp_HostReadText(read.count), read.text) << read.line << ":" << read.column;
  }
}

TEST_F(EditorTest, InsertingLeavesTheCursorBehindTheText) {
  editor::NewBuffer("cursor", {"abcd"});
  Goto(1, 3);
  Insert("12\n345");
  EXPECT_EQ(editor::Cursor(editor::CurrentBuffer()), std::make_pair(2, 4));
  Insert("6");
  EXPECT_EQ(CurrentLines(), (Lines{"ab12", "3456cd"}));
}

TEST_F(EditorTest, TextsReadStayValidAfterTheirLinesAreDeletedAndRewritten) {
  editor::NewBuffer("kept", {"first", "second"});
  Goto(1, 1);
  const char *first = EditorOp_HostReadText(10);
  Goto(2, 1);
  const char *second = EditorOp_HostReadText(10);
  DeleteLines(1, 2);
  // The pointers are compared only after a long run of inserts and reads, so that storage reused
  // too early would show up as changed text.
  for (int k = 0; k < 1000; k++) {
    Insert("overwritten");
    Insert("\n");
    EditorOp_HostReadText(5);  // more texts handed out meanwhile
  }
  EXPECT_STREQ(first, "first");
  EXPECT_STREQ(second, "second");
}

TEST_F(EditorTest, TextsWrittenBackInOrderBecomeTheLinesAndStayUnchangedByLaterEdits) {
  // As a sort writes back lines that were in order already: each text the
  // host handed out becomes its line again without a copy; out of order,
  // the lines are the same texts all the same.
  for (bool inOrder : {true, false}) {
    SCOPED_TRACE(inOrder ? "in order" : "out of order");
    editor::NewBuffer("kept", {"alpha", "beta", "gamma"});
    std::vector<const char *> texts;
    for (HostLong line = 1; line <= 3; line++) {
      Goto(line, 1);
      texts.push_back(EditorOp_HostReadText(100));
    }
    DeleteLines(1, 3);
    if (!inOrder) std::swap(texts[0], texts[2]);
    for (const char *text : texts) {
      Insert(text);
      Insert("\n");
    }
    EXPECT_EQ(CurrentLines(),
              inOrder ? (Lines{"alpha", "beta", "gamma"}) : (Lines{"gamma", "beta", "alpha"}));
    Goto(2, 1);
    if (inOrder) {
      // With two char pointers EXPECT_EQ compares addresses, not characters, so this demands the
      // very same text and not an equal copy.
      EXPECT_EQ(EditorOp_HostReadText(100), texts[1]) << "the line is the text handed out";
    }
    // In the ordered case the line and texts[1] share storage at this point. The edit must give
    // the line new storage, or the caller's "beta" would change too.
    Goto(2, 3);
    Insert("X");
    EXPECT_EQ(CurrentLines()[1], "beXta");
    EXPECT_STREQ(texts[1], "beta");
  }
}

TEST_F(EditorTest, ManyTextsAndOneLongerThanAnyBlockStayValidAndUnchanged) {
  std::string huge(3u << 20, 'h');
  editor::NewBuffer("texts", {"0123456789abcdefghij", huge});
  std::vector<const char *> texts;
  for (int k = 0; k < 200000; k++) {  // some megabytes of short texts
    // Columns run from 1 to 20 and counts from 0 to 24, so many reads reach past the line's end.
    // For k = 24, column 5 and count 24 give the 16 characters "456789abcdefghij".
    Goto(1, 1 + k % 20);
    texts.push_back(EditorOp_HostReadText(k % 25));
  }
  Goto(2, 1);
  const char *whole = EditorOp_HostReadText(static_cast<HostLong>(huge.size()) + 5);
  DeleteLines(1, 2);
  for (int k = 0; k < 200000; k++) {
    // substr clips at the end as the read does, and its offset is at most 19, so it stays within
    // the 20 characters.
    std::string expected = std::string("0123456789abcdefghij").substr(k % 20, k % 25);
    ASSERT_STREQ(texts[k], expected.c_str()) << k;
  }
  EXPECT_EQ(std::string(whole), huge);
}

TEST_F(EditorTest, CreatedBuffersTakeTheCurrentBuffersLineEndAndTabsAndRememberIt) {
  editor::NewBuffer("source", {"a"}, true);
  editor::SetTabStops({3, 10});
  int source = editor::CurrentBuffer();
#if defined(LINARR_PROFILE16)
  // The order differs by profile: here the buffer is created for an existing window and attached
  // by itself, while in the other profile the buffer comes first and attaching names both.
  HostHandle window = EditorOp_HostCreateWindow(0x8000, 0x8000, 0x8000, 0x8000, 0);
  HostHandle created = EditorOp_HostCreateBuffer(window, "<Sort Results>", 0, 0);
  EditorOp_HostAttachBuffer(created);
#else
  HostHandle created = EditorOp_HostCreateBuffer("<Sort Results>", 0, 0);
  HostHandle window = EditorOp_HostCreateWindow(0x8000, 0x8000, 0x8000, 0x8000, 0);
  EditorOp_HostAttachBuffer(window, created);
#endif
  EXPECT_EQ(editor::CurrentBuffer(), source) << "creating a buffer does not make it current";
  EditorOp_HostSetCurrentWindow(window);
  EXPECT_EQ(editor::CurrentBuffer(), static_cast<int>(created)) << "a window brings its buffer";
  EXPECT_EQ(editor::BufferName(created), "<Sort Results>");
  EXPECT_EQ(editor::Lines(created), Lines{""});
  EXPECT_EQ(EditorOp_HostLineEndIsNewline(), 0);
  // From column 3 the default interval of 8 would give 9, so 10 shows that the stops were taken
  // over. Past the last stop the distance 10 - 3 = 7 repeats, giving 17.
  EXPECT_EQ(EditorOp_HostNextTabStop(3), 10);
  EXPECT_EQ(EditorOp_HostNextTabStop(10), 17);
  // It remembers the buffer it was made from, which Linpad offers its folder
  // for; a buffer made otherwise has none.
  EXPECT_EQ(editor::BufferOrigin(created), source);
  EXPECT_EQ(editor::BufferOrigin(source), 0);
}

TEST_F(EditorTest, UnknownBuffersAndWindowsAreMisuse) {
  editor::NewBuffer("only", {"a"});
  EXPECT_THROW(EditorOp_HostSetCurrentBuffer(2), editor::HostMisuse);
  EXPECT_THROW(EditorOp_HostSetCurrentWindow(1), editor::HostMisuse);
  EXPECT_THROW(EditorOp_HostGotoPosition(0, 1), editor::HostMisuse);
  EXPECT_THROW(EditorOp_HostInsertText(nullptr), editor::HostMisuse);
}

TEST_F(EditorTest, OperationsWithNoBufferAreMisuse) {
  // No NewBuffer call comes first: the test depends on starting without a current buffer.
  EXPECT_THROW(EditorOp_HostReadText(1), editor::HostMisuse);
  EXPECT_THROW(EditorOp_HostHasSelection(), editor::HostMisuse);
}

}  // namespace
