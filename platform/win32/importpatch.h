// Replacing entries of a loaded module's import address table.
#ifndef LINARR_PLATFORM_WIN32_IMPORTPATCH_H
#define LINARR_PLATFORM_WIN32_IMPORTPATCH_H

#include <windows.h>

#include <string>
#include <vector>

namespace standin::win32 {

// A function the module imports by name, and what to call instead.
struct ImportReplacement {
  const char *name;
  void *replacement;
};

// Points every import of `module` from `dll` (compared without regard to
// case) whose name is in `replacements` at its replacement. Returns the names
// it replaced; an import by ordinal is left alone.
std::vector<std::string> ReplaceImports(HMODULE module, const char *dll,
                                        const std::vector<ImportReplacement> &replacements);

}  // namespace standin::win32

#endif
