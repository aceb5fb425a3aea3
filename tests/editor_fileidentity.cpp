// What an editor window needs to guard the disk: which file a path names
// (two names of one file are one file), whether it changed since it was
// read, and saving a buffer that is not the current one.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "editor/fileidentity.h"
#include "support/editor_fixture.h"
#include "support/testfiles.h"

namespace {

class EditorFileIdentity : public EditorTest {
 protected:
  // Writes bytes to a file of the test's own and returns its path.
  static std::string WriteFile(const std::string &name, const std::string &bytes) {
    return WriteTestFile(TestFilePath("editor_identity_" + name), bytes);
  }
  static std::string ReadBack(const std::string &path) { return ReadTestFile(path); }
  // Sets a file's last write time to a second of its own.
  static void SetModified(const std::string &path, time_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
  }
};

TEST_F(EditorFileIdentity, TwoNamesOfOneFileAreOneFileAndAnotherFileIsNot) {
  std::string path = WriteFile("one", "a\n");
  std::string link = TestFilePath("editor_identity_one_link");
  unlink(link.c_str());
  ASSERT_EQ(::link(path.c_str(), link.c_str()), 0);
  std::string other = WriteFile("other", "a\n");
  std::string folder = path.substr(0, path.rfind('/'));
  std::string roundabout =
      folder + "/./../" + folder.substr(folder.rfind('/') + 1) + "/" + path.substr(path.rfind('/') + 1);
  editor::FileIdentity identity = editor::IdentityOf(path);
  ASSERT_TRUE(identity.exists);
  EXPECT_EQ(identity.size, 2u);
  EXPECT_TRUE(editor::SameFile(identity, editor::IdentityOf(link)));
  EXPECT_TRUE(editor::SameFile(identity, editor::IdentityOf(roundabout)));
  EXPECT_FALSE(editor::SameFile(identity, editor::IdentityOf(other)));
  editor::FileIdentity absent = editor::IdentityOf(path + ".absent");
  EXPECT_FALSE(absent.exists);
  EXPECT_FALSE(editor::SameFile(absent, absent));
}

// How a file changes after it was read, and whether that counts as a change.
TEST_F(EditorFileIdentity, AFileChangedInAnyWayIsNotUnchanged) {
  std::string path = WriteFile("changed", "abc\n");
  SetModified(path, 1000000000);
  editor::FileIdentity read = editor::IdentityOf(path);
  EXPECT_TRUE(editor::Unchanged(read, editor::IdentityOf(path)));
  // The same size written in place, at another time.
  WriteFile("changed", "xyz\n");
  SetModified(path, 1000000001);
  EXPECT_FALSE(editor::Unchanged(read, editor::IdentityOf(path)));
  // Another length at the same time.
  read = editor::IdentityOf(path);
  WriteFile("changed", "xyzw\n");
  SetModified(path, 1000000001);
  EXPECT_FALSE(editor::Unchanged(read, editor::IdentityOf(path)));
  // Another file put in its place, as a save by another editor does.
  read = editor::IdentityOf(path);
  std::string replacement = WriteFile("replacement", "xyzw\n");
  SetModified(replacement, 1000000001);
  ASSERT_EQ(rename(replacement.c_str(), path.c_str()), 0);
  EXPECT_FALSE(editor::Unchanged(read, editor::IdentityOf(path)));
  // Gone, and there where there was none.
  read = editor::IdentityOf(path);
  ASSERT_EQ(unlink(path.c_str()), 0);
  editor::FileIdentity gone = editor::IdentityOf(path);
  EXPECT_FALSE(editor::Unchanged(read, gone));
  EXPECT_TRUE(editor::Unchanged(gone, editor::IdentityOf(path)));
  WriteFile("changed", "new\n");
  EXPECT_FALSE(editor::Unchanged(gone, editor::IdentityOf(path)));
}

TEST_F(EditorFileIdentity, ABufferIsSavedByItsHandleWhicheverIsCurrent) {
  int first = editor::NewBuffer("first", {"one"});
  int second = editor::NewBuffer("second", {"two"}, true);
  ASSERT_EQ(editor::CurrentBuffer(), second);
  std::string path = TestFilePath("editor_identity_saved");
  editor::SaveNote note;
  ASSERT_EQ(editor::SaveFile(first, path, note), "");
  EXPECT_EQ(ReadBack(path), "one\n");
  EXPECT_EQ(editor::CurrentBuffer(), second);
  ASSERT_EQ(editor::SaveFile(path), "");
  EXPECT_EQ(ReadBack(path), "two\r\n");
}

}  // namespace
