// The native stand-in's reader of the resources compiled into a module: the
// table that tools/resembed writes (resources/nativeresources.h), read as the
// Windows loader reads the compiled resources of the DLL. The script's own
// reader is resourcescript.cpp.
#include <dlfcn.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../resources/nativeresources.h"
#include "resources.h"

namespace standin {

namespace {

// Copies one resource file of the table into `out`. Returns "" or the reason
// the entry is bad.
std::string AddResourceFile(const LinarrNativeResource &item, ModuleResources &out) {
  if (!item.type || !item.bytes || item.size == 0) return "an empty resource entry";
  std::string type = item.type;
  std::map<int, std::vector<uint8_t>> *files = type == "CURSOR"   ? &out.cursors
                                               : type == "BITMAP" ? &out.bitmaps
                                                                  : nullptr;
  if (!files) return "a resource of unknown type " + type;
  std::vector<uint8_t> bytes(item.bytes, item.bytes + item.size);
  if (!files->emplace(item.id, std::move(bytes)).second)
    return type + " " + std::to_string(item.id) + " appears twice";
  return "";
}

// Copies the files the script includes into `out`. Returns "" or the reason
// the table's list of them is bad.
std::string AddIncludedFiles(const LinarrNativeResourceTable &table, ModuleResources &out) {
  if (table.includeCount && !table.includes) return "a broken list of included files";
  for (unsigned i = 0; i < table.includeCount; i++) {
    const LinarrNativeIncludedFile &file = table.includes[i];
    if (!file.name || !file.text) return "an empty included file entry";
    if (!out.includes.emplace(file.name, std::string(file.text, file.size)).second)
      return "the included file " + std::string(file.name) + " twice";
  }
  return "";
}

}  // namespace

bool ReadModuleResources(void *module, ModuleResources &out, std::string &error) {
  dlerror();
  const auto *table = static_cast<const LinarrNativeResourceTable *>(
      dlsym(module ? module : RTLD_DEFAULT, LINARR_NATIVE_RESOURCES_SYMBOL));
  if (!table) {
    error = std::string("the module carries no resources (no symbol ") + LINARR_NATIVE_RESOURCES_SYMBOL + ")";
    return false;
  }
  if (!table->script || table->scriptSize == 0 || (table->itemCount && !table->items)) {
    error = "the module's resource table is empty or broken";
    return false;
  }
  ModuleResources resources;
  resources.script.assign(table->script, table->scriptSize);
  std::string problem = AddIncludedFiles(*table, resources);
  for (unsigned i = 0; i < table->itemCount && problem.empty(); i++)
    problem = AddResourceFile(table->items[i], resources);
  if (!problem.empty()) {
    error = "the module's resources hold " + problem;
    return false;
  }
  out = std::move(resources);
  return true;
}

}  // namespace standin
