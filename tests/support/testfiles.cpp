// This process's own folder for the files the tests write.
#include "testfiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

std::string TestFilePath(const std::string &name) {
  // Initialized once per process, so later calls only append the name to the finished folder path.
  static const std::string folder = [] {
    std::string path = ::testing::TempDir() + "linarr-tests-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder + name;
}

std::string WriteTestFile(const std::string &path, const std::string &bytes) {
  // The temporary stream closes at the semicolon, so the bytes are flushed before the caller gets
  // the path.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

std::string ReadTestFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  // An unopened or empty file inserts nothing, which sets only failbit, and str() still yields "".
  bytes << in.rdbuf();
  return bytes.str();
}
