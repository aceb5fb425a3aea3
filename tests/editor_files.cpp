// Loading files into buffers and saving them: each line's own line end, a
// last line without a line end, a byte-order mark, and files with NUL bytes
// refused; a save that fails at any step leaves the file as it was, and one
// that works keeps what the file is besides its bytes.
// (tests/save_check.sh saves onto a full disk and through links with linhost.)
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/testfiles.h"
#include "support/editor_fixture.h"
#include "filereplace.h"

namespace {

using Lines = std::vector<std::string>;

class EditorFiles : public EditorTest {
 protected:
  // Writes bytes to a file of the test's own and returns its path.
  std::string WriteFile(const std::string &name, const std::string &bytes) {
    return WriteTestFile(TestFilePath("editor_files_" + name), bytes);
  }
  static std::string ReadBack(const std::string &path) { return ReadTestFile(path); }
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

// A save copies lines that lie one after another in memory as one run and
// writes their line ends over what follows each of them there; lines cut
// short, split or moved by edits lie with other bytes between them, or with
// the rest of their old text behind them.
TEST_F(EditorFiles, EditedLinesAreSavedAsTheirTextsWhateverLiesBesideThemInMemory) {
  struct Case {
    const char *name;
    const char *file;
    std::function<void()> edit;
    const char *saved;
  };
  const Case cases[] = {
      {"a split line: the second half starts where the first half's line end was", "abcd\n",
       [] {
         EditorOp_HostGotoPosition(1, 3);
         EditorOp_HostInsertText("\n");
       },
       "ab\ncd\n"},
      {"a split line, then the first character of its second half deleted", "abcd\nef\n",
       [] {
         EditorOp_HostGotoPosition(1, 3);
         EditorOp_HostInsertText("\n");
         editor::SelectBlock(2, 1, 2, 1);
         EditorOp_HostDeleteSelection();
       },
       "ab\nd\nef\n"},
      {"the same in \\r\\n lines", "abcd\r\nef\r\n",
       [] {
         EditorOp_HostGotoPosition(1, 3);
         EditorOp_HostInsertText("\r\n");
         editor::SelectBlock(2, 1, 2, 1);
         EditorOp_HostDeleteSelection();
       },
       "ab\r\nd\r\nef\r\n"},
      {"lines cut short by a deleted column block", "abc\r\ndef\nghi",
       [] {
         editor::SelectBlock(1, 2, 3, 3);
         EditorOp_HostDeleteSelection();
       },
       "a\r\nd\ng"},
      {"a middle line deleted", "one\ntwo\nthree\n",
       [] {
         editor::SelectLines(2, 2);
         EditorOp_HostDeleteSelection();
       },
       "one\nthree\n"},
      {"lines written back in another order", "b\r\nc\r\na\r\n",
       [] {
         editor::SelectLines(1, 3);
         EditorOp_HostDeleteSelection();
         for (const char *line : {"a", "b", "c"}) {
           EditorOp_HostInsertText(line);
           EditorOp_HostInsertText("\r\n");
         }
       },
       "a\r\nb\r\nc\r\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    editor::Reset();
    ASSERT_EQ(editor::LoadFile(WriteFile("edited", c.file)), "");
    c.edit();
    EXPECT_EQ(editor::FileBytes(editor::CurrentBuffer()), c.saved);
  }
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

// The mode bits of a file.
static unsigned ModeOf(const std::string &path) {
  struct stat file {};
  EXPECT_EQ(stat(path.c_str(), &file), 0) << path;
  return file.st_mode & 07777;
}

// The names in a folder, sorted.
static Lines FolderNames(const std::string &folder) {
  Lines names;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// A step that fails, and what the error must say besides the file's name.
struct StepCase {
  editor::SaveStep step;
  const char *says;
};

// Makes the file a save must keep, with the old text and mode 0604, in a
// folder of its own; `linked` gives it a second name, which makes the save
// write it in place. Returns the folder.
static std::string KeptFile(const std::string &name, bool linked) {
  std::string folder = TestFilePath(name);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/kept.txt", std::ios::binary) << "the old text\r\n";
  chmod((folder + "/kept.txt").c_str(), 0604);
  if (linked) std::filesystem::create_hard_link(folder + "/kept.txt", folder + "/other.txt");
  return folder;
}

TEST_F(EditorFiles, ASaveThatFailsAtAnyStepLeavesTheFileAndNoTemporaryFile) {
  const StepCase throughRename[] = {
      {editor::SaveStep::Create, "making a temporary file beside it: Permission denied"},
      {editor::SaveStep::Mode,
       "giving the new text the file's owner and permissions: Operation not permitted"},
      {editor::SaveStep::Write, "writing the text: No space left on device"},
      {editor::SaveStep::Flush, "flushing the text to the disk: Input/output error"},
      {editor::SaveStep::Replace, "putting the new text in the file's place: Device or resource busy"},
  };
  const StepCase inPlace[] = {
      {editor::SaveStep::Create, "making a temporary file beside it: Permission denied"},
      {editor::SaveStep::Backup, "keeping a copy of its old text: No space left on device"},
      {editor::SaveStep::Write, "writing the text: No space left on device"},
      {editor::SaveStep::Flush, "flushing the text to the disk: Input/output error"},
  };
  // Three megabytes: the text is written in several chunks.
  editor::NewBuffer("new", Lines(30000, std::string(99, 'n')));
  for (bool linked : {false, true}) {
    std::string folder = KeptFile("editor_files_steps", linked);
    std::string path = folder + "/kept.txt";
    Lines names = FolderNames(folder);
    for (const StepCase &c :
         linked ? std::vector<StepCase>(std::begin(inPlace), std::end(inPlace))
                : std::vector<StepCase>(std::begin(throughRename), std::end(throughRename))) {
      editor::FailSave(c.step);
      std::string error = editor::SaveFile(path);
      EXPECT_EQ(error, "cannot save " + path + ": " + c.says + "; the file is as it was");
      for (const std::string &name : names)
        EXPECT_EQ(ReadBack(folder + "/" + name), "the old text\r\n") << c.says;
      EXPECT_EQ(ModeOf(path), 0604u) << c.says;
      EXPECT_EQ(FolderNames(folder), names) << c.says;
    }
    // Each fault was spent by its save: the next one writes the text under
    // every name, mode kept.
    editor::SaveNote note;
    ASSERT_EQ(editor::SaveFile(path, note), "");
    EXPECT_EQ(note.inPlace, linked);
    for (const std::string &name : names)
      EXPECT_EQ(ReadBack(folder + "/" + name), editor::FileBytes(editor::CurrentBuffer()));
    EXPECT_EQ(ModeOf(path), 0604u);
    EXPECT_EQ(FolderNames(folder), names);
  }
}

TEST_F(EditorFiles, AWriteInPlaceThatCannotPutTheOldTextBackKeepsItsCopyAndNamesIt) {
  std::string folder = KeptFile("editor_files_restore", true);
  std::string path = folder + "/kept.txt";
  editor::NewBuffer("new", Lines(30000, std::string(99, 'n')));
  editor::FailSave(editor::SaveStep::Restore);
  std::string error = editor::SaveFile(path);
  std::string says = "cannot save " + path +
                     ": writing the text: No space left on device; its old text could not be put back "
                     "(Input/output error) and is kept whole in ";
  ASSERT_EQ(error.substr(0, says.size()), says);
  std::string copy = error.substr(says.size());
  EXPECT_EQ(ReadBack(copy), "the old text\r\n");
  EXPECT_EQ(ModeOf(copy), 0600u);
  EXPECT_EQ(FolderNames(folder), (Lines{std::filesystem::path(copy).filename(), "kept.txt", "other.txt"}));
}

TEST_F(EditorFiles, ANewFileGetsTheModeTheUmaskLeaves) {
  mode_t mask = umask(027);
  umask(mask);
  editor::NewBuffer("new", {"text"});
  std::string path = TestFilePath("editor_files_new_mode");
  std::filesystem::remove(path);
  ASSERT_EQ(editor::SaveFile(path), "");
  EXPECT_EQ(ModeOf(path), 0666u & ~mask);
  editor::FailSave(editor::SaveStep::Write);
  std::string other = TestFilePath("editor_files_never_made");
  EXPECT_EQ(editor::SaveFile(other),
            "cannot save " + other + ": writing the text: No space left on device; no file was made");
  EXPECT_FALSE(std::filesystem::exists(other));
}

// A save refused before anything is written: how the place is set up, and
// what the error says.
struct RefusedCase {
  const char *name;
  std::function<std::string(const std::string &folder)> setUp;  // returns the path saved to
  const char *says;
};

TEST_F(EditorFiles, SavesRefusedBeforeWritingMakeNothing) {
  std::vector<RefusedCase> cases = {
      {"folder", [](const std::string &folder) { return folder; }, "it is not a plain file"},
      {"missing folder", [](const std::string &folder) { return folder + "/none/file.txt"; },
       "making a temporary file beside it: No such file or directory; no file was made"},
      {"dangling link",
       [](const std::string &folder) {
         std::filesystem::create_symlink("nowhere/file.txt", folder + "/link.txt");
         return folder + "/link.txt";
       },
       "the symbolic link leads to no file (No such file or directory)"},
  };
  // Root may write any file, so only another user sees a read-only one refused.
  if (geteuid() != 0)
    cases.push_back({"read-only",
                     [](const std::string &folder) {
                       std::ofstream(folder + "/locked.txt") << "locked";
                       chmod((folder + "/locked.txt").c_str(), 0444);
                       return folder + "/locked.txt";
                     },
                     "it is read-only (Permission denied)"});
  editor::NewBuffer("new", {"text"});
  for (const RefusedCase &c : cases) {
    std::string folder = TestFilePath(std::string("editor_files_refused_") + c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::string path = c.setUp(folder);
    Lines before = FolderNames(folder);
    std::string error = editor::SaveFile(path);
    EXPECT_EQ(error.rfind("cannot save " + path + ": ", 0), 0u) << c.name << ": " << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(FolderNames(folder), before) << c.name;
  }
  EXPECT_EQ(editor::FileIsReadOnly(TestFilePath("editor_files_refused_folder")), false);
}

// What a file is besides its bytes, which a save must keep.
struct FileFacts {
  unsigned mode = 0;
  uid_t owner = 0;
  gid_t group = 0;
  std::string note;  // its extended attribute user.linarr.note, or ""
  bool operator==(const FileFacts &other) const {
    return mode == other.mode && owner == other.owner && group == other.group && note == other.note;
  }
};

static FileFacts FactsOf(const std::string &path) {
  struct stat file {};
  EXPECT_EQ(stat(path.c_str(), &file), 0) << path;
  FileFacts facts{static_cast<unsigned>(file.st_mode & 07777), file.st_uid, file.st_gid, ""};
  char value[64] = "";
  ssize_t size = getxattr(path.c_str(), "user.linarr.note", value, sizeof value);
  if (size > 0) facts.note.assign(value, static_cast<size_t>(size));
  return facts;
}

// A file a save must keep: how it is made (returns the path saved to, and
// names the other paths that must show the new text too), and whether the
// save goes in place.
struct KeptCase {
  const char *name;
  std::function<std::string(const std::string &folder, Lines &alsoNew)> setUp;
  bool inPlace;
};

// Makes folder/name holding "old" with mode bits mode; returns its path.
static std::string OldFile(const std::string &folder, const std::string &name, mode_t mode) {
  std::string path = folder + "/" + name;
  std::ofstream(path, std::ios::binary) << "old";
  chmod(path.c_str(), mode);
  return path;
}

// Every file of the folder but those named: while a save writes, none may
// let anyone read it who may not read the old file (old): it is private
// (no bits for group and others), or has the old file's owner, group and mode.
static void ExpectNoneReadableByOthers(const std::string &folder, const Lines &known, const FileFacts &old) {
  for (const std::string &name : FolderNames(folder)) {
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    FileFacts facts = FactsOf(folder + "/" + name);
    bool asTheOld = facts.mode == old.mode && facts.owner == old.owner && facts.group == old.group;
    EXPECT_TRUE((facts.mode & 077) == 0 || asTheOld) << name << " has mode " << std::oct << facts.mode;
  }
}

TEST_F(EditorFiles, ASaveKeepsWhatTheFileIsAndNobodyReadsTheNewTextWhoCouldNotReadTheOld) {
  std::vector<KeptCase> cases = {
      {"private", [](const std::string &f, Lines &) { return OldFile(f, "a.txt", 0600); }, false},
      {"group", [](const std::string &f, Lines &) { return OldFile(f, "a.txt", 0640); }, false},
      {"program", [](const std::string &f, Lines &) { return OldFile(f, "a.sh", 04755); }, false},
      {"attribute",
       [](const std::string &f, Lines &) {
         std::string path = OldFile(f, "a.txt", 0644);
         setxattr(path.c_str(), "user.linarr.note", "kept", 4, 0);
         return path;
       },
       false},
      {"hard links",
       [](const std::string &f, Lines &alsoNew) {
         std::string path = OldFile(f, "a.txt", 0640);
         std::filesystem::create_hard_link(path, f + "/b.txt");
         alsoNew.push_back(f + "/b.txt");
         return path;
       },
       true},
      {"symbolic link",
       [](const std::string &f, Lines &alsoNew) {
         std::filesystem::create_directories(f + "/real");
         alsoNew.push_back(OldFile(f, "real/target.txt", 0600));
         std::filesystem::create_symlink("real/target.txt", f + "/link.txt");
         return f + "/link.txt";
       },
       false},
      {"longest name", [](const std::string &f, Lines &) { return OldFile(f, std::string(255, 'n'), 0600); },
       false},
  };
  // Only root may give a file away, so only root can save another's file
  // through a rename; anyone may set a group he belongs to.
  if (geteuid() == 0)
    cases.push_back({"another's file",
                     [](const std::string &f, Lines &) {
                       std::string path = OldFile(f, "a.txt", 0660);
                       EXPECT_EQ(chown(path.c_str(), 65534, 65534), 0);
                       return path;
                     },
                     false});
  for (const KeptCase &c : cases) {
    std::string folder = TestFilePath(std::string("editor_files_kept_") + c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    Lines alsoNew;
    std::string path = c.setUp(folder, alsoNew);
    std::string real = std::filesystem::canonical(path);
    FileFacts old = FactsOf(real);
    Lines known = FolderNames(folder);
    // The writer looks into the folder before each chunk it writes.
    auto produce = [&](const std::function<bool(std::string_view)> &write) {
      ExpectNoneReadableByOthers(std::filesystem::path(real).parent_path(), known, old);
      write("new ");
      ExpectNoneReadableByOthers(std::filesystem::path(real).parent_path(), known, old);
      write("text");
    };
    editor::SaveNote note;
    ASSERT_EQ(editor::detail::ReplaceFileContents(path, produce, std::nullopt, note), "") << c.name;
    EXPECT_EQ(note.inPlace, c.inPlace) << c.name;
    EXPECT_EQ(ReadBack(path), "new text") << c.name;
    for (const std::string &other : alsoNew) EXPECT_EQ(ReadBack(other), "new text") << c.name;
    EXPECT_TRUE(FactsOf(real) == old) << c.name << ": mode " << std::oct << FactsOf(real).mode;
    EXPECT_EQ(FolderNames(folder), known) << c.name;
  }
}

TEST_F(EditorFiles, AWriteInPlaceKeepsAPrivateCopyOfTheOldTextOnTheDiskUntilTheNewOneIsWhole) {
  std::string folder = KeptFile("editor_files_copy", true);
  std::string path = folder + "/kept.txt";
  Lines copies;
  auto produce = [&](const std::function<bool(std::string_view)> &write) {
    for (const std::string &name : FolderNames(folder))
      if (name != "kept.txt" && name != "other.txt") copies.push_back(folder + "/" + name);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadBack(copies[0]), "the old text\r\n");
    EXPECT_EQ(ModeOf(copies[0]), 0600u);
    write("new");
  };
  editor::SaveNote note;
  ASSERT_EQ(editor::detail::ReplaceFileContents(path, produce, std::nullopt, note), "");
  EXPECT_TRUE(note.inPlace);
  EXPECT_EQ(ReadBack(folder + "/other.txt"), "new");  // cut to the new length
  EXPECT_EQ(FolderNames(folder), (Lines{"kept.txt", "other.txt"}));
}

TEST_F(EditorFiles, AMissingFileIsAnError) {
  EXPECT_NE(editor::LoadFile(TestFilePath("editor_files_missing/none")), "");
  EXPECT_TRUE(editor::Buffers().empty());
}

}  // namespace
