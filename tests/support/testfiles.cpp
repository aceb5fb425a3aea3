// This process's own folder for the files the tests write.
#include "testfiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

std::string TestFilePath(const std::string &name) {
  static const std::string folder = [] {
    std::string path = ::testing::TempDir() + "linarr-tests-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder + name;
}
