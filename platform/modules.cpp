// Modules: the extension library mapped as the system would map it, with its
// library entry (16-bit profile: start-up routine and exit procedure), its
// exports and its resources.
//
// Natively every export is an ELF symbol named "linarr.export." and the
// profile's export name, because the ELF loader reserves names such as _init
// for itself.
#include <dlfcn.h>

#include "platformstate.h"

namespace standin::detail {

namespace {

// The prefix of every export's symbol.
const std::string kExportPrefix = "linarr.export.";

// The symbol of an export, or nullptr.
void *FindSymbol(const Module &module, const std::string &name) {
  if (!module.library) return nullptr;
  return dlsym(module.library, (kExportPrefix + name).c_str());
}

// Registers a module and returns its instance handle.
uint32_t AddModule(void *library, bool mapped, ModuleResources resources,
                   std::map<int, DialogTemplate> dialogs = {}) {
  uint32_t handle = NewHandle();
  S().modules[handle] = Module{library, mapped, std::move(resources), std::move(dialogs)};
  return handle;
}

#if defined(LINARR_PROFILE16)
using StartupRoutine = int (*)(HINSTANCE, WORD, WORD, LPSTR);
using ExitProcedure = int (*)(int);

// The local heap size the start-up routine is told about.
constexpr WORD kLocalHeapSize = 4096;

// Runs the start-up routine. Returns "" on success, or why the load failed.
std::string AttachModule(uint32_t handle) {
  auto startup = reinterpret_cast<StartupRoutine>(FindSymbol(S().modules.at(handle), "LIBMAIN"));
  if (!startup) return "no start-up routine LIBMAIN";
  static char commandLine[] = "";
  // A library's data segment is its instance handle.
  int ok = startup(MakeHandle<HINSTANCE>(handle), static_cast<WORD>(handle), kLocalHeapSize, commandLine);
  return ok ? "" : "the start-up routine failed";
}

// Runs the exit procedure WEP.
void DetachModule(uint32_t handle) {
  auto exitProcedure = reinterpret_cast<ExitProcedure>(FindSymbol(S().modules.at(handle), "WEP"));
  if (!exitProcedure) Fail("FreeModule: module 0x%X has no exit procedure WEP", handle);
  exitProcedure(0);
}
#else
using LibraryEntry = BOOL(WINAPI *)(HINSTANCE, DWORD, LPVOID);

// The library entry DllMain, failing loudly when there is none.
LibraryEntry EntryOf(uint32_t handle) {
  auto entry = reinterpret_cast<LibraryEntry>(FindSymbol(S().modules.at(handle), "DllMain"));
  if (!entry) Fail("module 0x%X has no library entry DllMain", handle);
  return entry;
}

// Runs the library entry for process attach. Returns "" on success, or why
// the load failed.
std::string AttachModule(uint32_t handle) {
  if (!FindSymbol(S().modules.at(handle), "DllMain")) return "no library entry DllMain";
  BOOL ok = EntryOf(handle)(MakeHandle<HINSTANCE>(handle), DLL_PROCESS_ATTACH, nullptr);
  return ok ? "" : "the library entry refused the load";
}

// Runs the library entry for process detach.
void DetachModule(uint32_t handle) {
  EntryOf(handle)(MakeHandle<HINSTANCE>(handle), DLL_PROCESS_DETACH, nullptr);
}
#endif

}  // namespace

}  // namespace standin::detail

namespace standin {

using namespace detail;

HINSTANCE LoadModule(const std::string &path, std::string &error) {
  void *library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    error = dlerror();
    return MakeHandle<HINSTANCE>(0);
  }
  ModuleResources resources;
  if (!ReadModuleResources(library, resources, error)) {
    error = path + ": " + error;
    dlclose(library);
    return MakeHandle<HINSTANCE>(0);
  }
  uint32_t handle = AddModule(library, true, std::move(resources));
  std::string problem = AttachModule(handle);
  if (!problem.empty()) {
    error = path + ": " + problem;
    S().modules.erase(handle);
    dlclose(library);
    return MakeHandle<HINSTANCE>(0);
  }
  return MakeHandle<HINSTANCE>(handle);
}

FARPROC FindExport(HINSTANCE module, const std::string &name) {
  return reinterpret_cast<FARPROC>(FindSymbol(ModuleAt(HandleNumber(module), "FindExport"), name));
}

void FreeModule(HINSTANCE module) {
  uint32_t handle = HandleNumber(module);
  Module &target = ModuleAt(handle, "FreeModule");
  if (!target.mapped) Fail("FreeModule: module 0x%X was not loaded with LoadModule", handle);
  DetachModule(handle);
  void *library = S().modules.at(handle).library;
  S().modules.erase(handle);
  dlclose(library);
}

HINSTANCE RegisterStaticModule() {
  ModuleResources resources;
  std::string error;
  if (!ReadModuleResources(nullptr, resources, error)) Fail("RegisterStaticModule: %s", error.c_str());
  return MakeHandle<HINSTANCE>(AddModule(dlopen(nullptr, RTLD_NOW), false, std::move(resources)));
}

HINSTANCE RegisterModuleResources(const ModuleResources &resources,
                                  const std::map<int, DialogTemplate> &dialogs) {
  return MakeHandle<HINSTANCE>(AddModule(nullptr, false, resources, dialogs));
}

}  // namespace standin
