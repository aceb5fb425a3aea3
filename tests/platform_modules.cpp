// The stand-in's modules: loading a library, finding exports, and the
// registration of modules linked into the process.
#include "support/platform_support.h"

namespace platform_test {
namespace {

using ModulesTest = PlatformTest;

TEST_F(ModulesTest, ALibraryThatCannotBeMappedGivesNullAndTheReason) {
  std::string error;
  HINSTANCE instance = standin::LoadModule("/nonexistent/liblinarr.so", error);
  EXPECT_EQ(uint32_t(uintptr_t(instance)), 0u);
  // The reason must name the path, so that a failed load can be traced to its library.
  EXPECT_NE(error.find("/nonexistent/liblinarr.so"), std::string::npos) << error;
}

TEST_F(ModulesTest, AResourceOnlyModuleHasNoExports) {
  // Looking up a missing name in a valid module gives null; an invalid instance aborts instead, as
  // the last test here shows.
  EXPECT_EQ(standin::FindExport(module, "_init"), nullptr);
  EXPECT_EQ(standin::FindExport(module, "DllMain"), nullptr);
}

using ModulesDeathTest = PlatformTest;

TEST_F(ModulesDeathTest, ResetForgetsModules) {
  standin::Reset();
  // The instance value is unchanged, but Reset dropped its registration, so using it aborts.
  EXPECT_DEATH(LoadCursor(module, MAKEINTRESOURCE(kTestCursorId)), "not a module instance");
}

TEST_F(ModulesDeathTest, FreeingAModuleThatWasNotLoadedFailsLoudly) {
  // The fixture's module was registered, not loaded, so there is no library to release.
  EXPECT_DEATH(standin::FreeModule(module), "was not loaded with LoadModule");
  EXPECT_DEATH(standin::FindExport(HINSTANCE(0), "_init"), "not a module instance");
}

}  // namespace
}  // namespace platform_test
