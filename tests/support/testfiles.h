// Files the tests write: each test process has a folder of its own, so that
// test cases running in parallel never write the same file.
#ifndef LINARR_TESTS_SUPPORT_TESTFILES_H
#define LINARR_TESTS_SUPPORT_TESTFILES_H

#include <string>

// Returns the path of the file `name` in this process's own folder under
// the test's temporary folder, making the folder on first use.
std::string TestFilePath(const std::string &name);

// Writes bytes to the file at path, replacing what it held; returns path.
std::string WriteTestFile(const std::string &path, const std::string &bytes);

// The bytes of the file at path ("" when it cannot be read).
std::string ReadTestFile(const std::string &path);

#endif
