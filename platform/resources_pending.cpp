// Weak stand-ins for the resource reader, so that the tree links until the
// reader (resources.cpp) is in place; its definitions replace these. Each
// fails loudly when called.
#include <cstdio>
#include <cstdlib>

#include "resources.h"

namespace standin {

__attribute__((weak)) std::optional<DialogTemplate> ParseDialogTemplate(const std::string &, int) {
  std::fputs("standin: ParseDialogTemplate: the resource reader is not built in\n", stderr);
  std::abort();
}

__attribute__((weak)) bool ReadModuleResources(void *, ModuleResources &, std::string &error) {
  error = "the resource reader is not built in";
  return false;
}

}  // namespace standin
