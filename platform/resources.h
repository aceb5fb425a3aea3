// Resources as the native stand-in reads them: the resource script and the
// cursors and bitmaps a module carries (the script's reader is in
// resourcescript.h).
#ifndef LINARR_PLATFORM_RESOURCES_H
#define LINARR_PLATFORM_RESOURCES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "resourcescript.h"

namespace standin {

// The resources one module carries: its resource script with the files it
// includes, and the bytes of each cursor (.cur file) and bitmap (.bmp file)
// by id.
struct ModuleResources {
  std::string script;
  IncludedFiles includes;
  std::map<int, std::vector<uint8_t>> cursors;
  std::map<int, std::vector<uint8_t>> bitmaps;
};

// Reads the resources compiled into a native module (the handle dlopen gave,
// or null for the running program). Returns false with the reason in `error`
// when the module carries none.
bool ReadModuleResources(void *module, ModuleResources &out, std::string &error);

}  // namespace standin

#endif
