// The Windows form of the stand-in's host-side interface: the transcript,
// the fault switches, loading the extension with the real loader, and the
// reset between scenarios.
//
// LoadModule is LoadLibrary, which maps linarr.dll, binds its imports (the
// host API from hostapi.dll by ordinal) and runs its DllMain; the import
// address table is then patched so that the calls the transcript shows are
// recorded. FindExport is GetProcAddress.
#include "quote.h"
#include "transcriptruns.h"
#include "win32standin.h"

namespace standin::win32 {

namespace {

// Where the transcript lines go, and the runs of them when the host process
// takes runs. Set by the host process.
EventSink Sink;
EventRunSink RunSink;
// The fault switches; consumed by the recorders, cleared by Reset.
Faults FaultSwitches;
// The modules LoadModule loaded and FreeModule has not freed.
std::vector<HMODULE> LoadedModules;

}  // namespace

// The system's text for an error code, without its line end.
std::string ErrorText(DWORD code) {
  char text[256] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  std::string result = text;
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
    result.pop_back();
  return "error " + std::to_string(code) + (result.empty() ? "" : ": " + result);
}

Faults &CurrentFaults() { return FaultSwitches; }

}  // namespace standin::win32

namespace standin {

using namespace win32;

void SetEventSink(EventSink sink) { Sink = std::move(sink); }

void Emit(const std::string &line) {
  if (line.find('\n') != std::string::npos) Fail("Emit: transcript line holds a line end: %s", line.c_str());
  if (Sink) Sink(line);
}

void SetEventRunSink(EventRunSink sink) { RunSink = std::move(sink); }

void EmitLines(std::string_view lines) {
  if (!transcript::IsRun(lines)) Fail("EmitLines: the last transcript line has no line end");
  if (RunSink) return RunSink(lines);
  transcript::ForEachLineOfRun(lines, [](std::string_view line) { Emit(std::string(line)); });
}

std::string Quote(const std::string &text) { return transcript::Quote(text); }

void FailNextHook() { FaultSwitches.failNextHook = true; }
void FailNextDialog() { FaultSwitches.failNextDialog = true; }
void LimitComboItems(size_t limit) { FaultSwitches.comboItemLimit = limit; }

HINSTANCE LoadModule(const std::string &path, std::string &error) {
  MainWindow();  // the host's window exists before the extension runs
  HMODULE module = LoadLibraryA(path.c_str());
  if (!module) {
    error = "LoadLibrary(" + path + ") failed, " + ErrorText(GetLastError());
    return nullptr;
  }
  PatchImports(module);
  LoadedModules.push_back(module);
  return module;
}

FARPROC FindExport(HINSTANCE module, const std::string &name) { return GetProcAddress(module, name.c_str()); }

void FreeModule(HINSTANCE module) {
  for (size_t i = 0; i < LoadedModules.size(); i++) {
    if (LoadedModules[i] != module) continue;
    LoadedModules.erase(LoadedModules.begin() + static_cast<std::ptrdiff_t>(i));
    if (!FreeLibrary(module)) Fail("FreeLibrary failed, %s", ErrorText(GetLastError()).c_str());
    return;
  }
  Fail("FreeModule: %p was not loaded with LoadModule", static_cast<void *>(module));
}

HINSTANCE RegisterStaticModule() {
  Fail("RegisterStaticModule: the Windows host loads the real linarr.dll only");
}

HINSTANCE RegisterModuleResources(const ModuleResources &, const std::map<int, DialogTemplate> &) {
  Fail("RegisterModuleResources: the Windows host loads the real linarr.dll only");
}

void Reset() {
  if (InnermostModal()) Fail("Reset while a modal loop is open");
  while (!LoadedModules.empty()) FreeModule(LoadedModules.back());
  FaultSwitches = Faults{};
  ForgetCursors();
  Sink = nullptr;
  RunSink = nullptr;
  SetModalDriver(nullptr);
}

}  // namespace standin
