// Loading files into buffers and saving them: each line's own line end, a
// last line without a line end, a byte-order mark, and files with NUL bytes
// refused.
#include <fstream>
#include <sstream>

#include "support/testfiles.h"
#include "support/editor_fixture.h"

namespace {

using Lines = std::vector<std::string>;

class EditorFiles : public EditorTest {
 protected:
  // Writes bytes to a file of the test's own and returns its path.
  std::string WriteFile(const std::string &name, const std::string &bytes) {
    std::string path = TestFilePath("editor_files_" + name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string ReadBack(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
};

// A file's bytes, the style it must load with, and its lines.
struct FileCase {
  const char *bytes;
  bool crlf;
  Lines lines;
};

TEST_F(EditorFiles, LoadReadsLinesAndTheFirstLineEndsStyleAndSaveWritesThemBack) {
  const FileCase cases[] = {
      {"b\r\na\r\n", true, {"b", "a"}},
      {"b\na\n", false, {"b", "a"}},
      {"b\r\na\nc", true, {"b", "a", "c"}},  // mixed: the first decides
      {"no line end", false, {"no line end"}},
      {"", false, {""}},
      {"\n\n", false, {"", ""}},
      {"lone\rreturn\n", false, {"lone\rreturn"}},
      {"\r\n\r\r\n", true, {"", "\r"}},  // only the \r right before \n is the line end's
  };
  for (const FileCase &c : cases) {
    std::string path = WriteFile("case", c.bytes);
    ASSERT_EQ(editor::LoadFile(path), "");
    int buffer = editor::CurrentBuffer();
    EXPECT_EQ(editor::BufferName(buffer), "editor_files_case");
    EXPECT_EQ(editor::BufferCrlf(buffer), c.crlf) << c.bytes;
    EXPECT_EQ(editor::Lines(buffer), c.lines) << c.bytes;
  }
}

TEST_F(EditorFiles, SaveWritesBackTheBytesItLoaded) {
  const std::string files[] = {
      "b\r\na\r\n",
      "b\na",
      "x\r\ny",
      "",
      "a\nb\r\nc\n",            // a \r\n among \n line ends keeps its \r
      "a\r\nb\nc\r\nd",         // and the other way round
      "last ends in a lone\r",  // a lone \r is text, not a line end
      "\r\n\r\r\n\n",
      "\xEF\xBB\xBFmarked\r\nfile\n",  // a byte-order mark is written back first
      "\xEF\xBB\xBF",
  };
  for (const std::string &bytes : files) {
    std::string path = WriteFile("in", bytes);
    ASSERT_EQ(editor::LoadFile(path), "");
    std::string out = TestFilePath("editor_files_out");
    ASSERT_EQ(editor::SaveFile(out), "");
    EXPECT_EQ(ReadBack(out), bytes);
  }
}

TEST_F(EditorFiles, ABigFileOfManyLinesComesBackByteForByte) {
  std::string bytes;
  for (int k = 0; bytes.size() < (3u << 20); k++) bytes += std::string(k % 97, 'a' + k % 26) + "\r\n";
  bytes += "last";
  ASSERT_EQ(editor::LoadFile(WriteFile("big", bytes)), "");
  std::string out = TestFilePath("editor_files_big_out");
  ASSERT_EQ(editor::SaveFile(out), "");
  EXPECT_EQ(ReadBack(out), bytes);
}

TEST_F(EditorFiles, AByteOrderMarkIsTheFilesNotTextOfLineOne) {
  ASSERT_EQ(editor::LoadFile(WriteFile("mark",
                                       "\xEF\xBB\xBF"
                                       "b\na\n")),
            "");
  EXPECT_EQ(editor::Lines(editor::CurrentBuffer()), (Lines{"b", "a"}));
  EditorOp_HostGotoPosition(1, 1);
  EXPECT_STREQ(EditorOp_HostReadText(10), "b");
}

TEST_F(EditorFiles, EditedLinesKeepTheirNeighboursLineEnds) {
  ASSERT_EQ(editor::LoadFile(WriteFile("mixed", "one\ntwo\r\nthree\n")), "");
  EditorOp_HostGotoPosition(1, 4);
  EditorOp_HostInsertText("\r\n");  // in a "\n" buffer: a "\n" line end
  EditorOp_HostGotoPosition(3, 1);
  EditorOp_HostInsertText("2 ");
  std::string out = TestFilePath("editor_files_mixed_out");
  ASSERT_EQ(editor::SaveFile(out), "");
  EXPECT_EQ(ReadBack(out), "one\n\n2 two\r\nthree\n");
}

TEST_F(EditorFiles, SavedEditsUseTheBuffersLineEnd) {
  editor::NewBuffer("made", {"one", "two"}, true);
  EditorOp_HostGotoPosition(3, 1);
  EditorOp_HostInsertText("three\nfour");
  std::string out = TestFilePath("editor_files_made");
  ASSERT_EQ(editor::SaveFile(out), "");
  EXPECT_EQ(ReadBack(out), "one\r\ntwo\r\nthree\r\nfour");
}

TEST_F(EditorFiles, AFileWithANulByteIsRefusedAndNothingIsLoaded) {
  editor::NewBuffer("before", {"a"});
  std::string path = WriteFile("nul", std::string("ab\ncd\0ef\n", 9));
  std::string error = editor::LoadFile(path);
  EXPECT_NE(error.find("NUL"), std::string::npos) << error;
  EXPECT_EQ(editor::Buffers().size(), 1u);
  EXPECT_EQ(editor::BufferName(editor::CurrentBuffer()), "before");
}

TEST_F(EditorFiles, AMissingFileIsAnError) {
  EXPECT_NE(editor::LoadFile(TestFilePath("editor_files_missing/none")), "");
  EXPECT_TRUE(editor::Buffers().empty());
}

}  // namespace
