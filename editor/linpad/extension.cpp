// The extension in Linpad: loading it as the host editor does, its commands,
// running one as one undo step, and unloading it with event 1063.
#include <cstring>
#include <exception>

#include "hostops.h"
#include "linpad.h"
#include "standin.h"
#include "win32standin.h"

namespace linpad {

namespace {

// The event the host sends before it unloads a library, with the library's path.
constexpr int kUnloadEvent = HOST_EVENT_UNLOAD;

// The extension's state lives as long as the process, not as a window: the
// library is loaded once, before the message loop, and unloaded once, as the
// frame closes; the editor core's event handlers reach it without a window.

// The loaded extension, null before loading, after a failed load and after
// unloading. Set by LoadExtension, cleared by UnloadExtension.
HMODULE Module = nullptr;
// The path the extension was loaded from, sent with event 1063.
std::string ModulePath;
// The commands it published, in order: the prototypes that name a function
// taking and returning nothing.
std::vector<std::string> PublishedCommands;
// True while a command runs; keeps the user from starting another. One for
// the process, as the editor core runs one command at a time.
bool Running = false;

// A published command and _init take and return nothing.
typedef void (*CommandProc)(void);

// The name of the command a prototype publishes, or "" when the prototype
// is not a command: a command is a function name alone, or "void NAME".
std::string CommandName(const std::string &prototype) {
  std::string text = prototype.rfind("void ", 0) == 0 ? prototype.substr(5) : prototype;
  if (text.empty() || text.find(' ') != std::string::npos) return "";
  return text;
}

// The extension's function for a registered handler name, for the editor's events.
editor::EventHandlerProc ResolveHandler(const std::string &function) {
  if (!Module) return nullptr;
  return reinterpret_cast<editor::EventHandlerProc>(
      reinterpret_cast<void *>(GetProcAddress(Module, function.c_str())));
}

// Calls a function of the extension that takes nothing; a host misuse it
// commits is shown. Returns false when it failed so.
bool CallExtension(HWND owner, FARPROC function, const std::string &name) {
  try {
    reinterpret_cast<CommandProc>(reinterpret_cast<void *>(function))();
    return true;
  } catch (const std::exception &failure) {
    Ask(owner, name + " stopped: " + failure.what(), MB_OK | MB_ICONERROR);
    return false;
  }
}

// Gives up a library that could not become the extension.
void DropModule() {
  FreeLibrary(Module);
  Module = nullptr;
}

// Reads the commands the extension published, and says when it published
// none or did not register for the unload event.
void ReadPublished(HWND owner) {
  for (const std::string &prototype : editor::Exports()) {
    std::string name = CommandName(prototype);
    if (!name.empty()) PublishedCommands.push_back(name);
  }
  bool registered = false;
  for (const editor::Registration &registration : editor::Registrations())
    registered = registered || registration.event == kUnloadEvent;
  if (PublishedCommands.empty())
    Ask(owner, ModulePath + " published no command; the Extensions menu is empty.", MB_OK | MB_ICONWARNING);
  if (!registered)
    Ask(owner,
        ModulePath + " did not register for the unload event (1063); it will not hear that it is unloaded.",
        MB_OK | MB_ICONWARNING);
}

// Shows the selection a command left in a buffer: none when it deleted it,
// and the one it made (as Sort Entire Buffer does) when the view had none.
void AdoptSelection(Frame &frame, int buffer) {
  BufferView &view = ViewOf(frame, buffer);
  std::optional<editor::Selection> selection = editor::ReportedSelection(buffer);
  if (!selection) {
    view.mark = Mark::None;
    return;
  }
  if (view.mark != Mark::None) return;
  view.mark = selection->type == 4 ? Mark::Block : Mark::Lines;
  size_t firstColumn = view.mark == Mark::Block ? static_cast<size_t>(selection->firstColumn - 1) : 0;
  size_t lastColumn = view.mark == Mark::Block ? static_cast<size_t>(selection->lastColumn - 1) : 0;
  view.anchor = editor::Place{static_cast<size_t>(selection->firstLine - 1), firstColumn};
  view.caret = editor::Place{static_cast<size_t>(selection->lastLine - 1), lastColumn};
}

// Drops the keyboard and mouse input that reached Linpad's windows while a
// command ran: keys pressed and clicks made during a long sort were meant
// for its dialog or were impatience, and must not edit the buffer once the
// command has returned. Peeking also takes in what the window system still
// holds for the thread, so nothing typed before now comes later.
void DropQueuedInput() {
  MSG message;
  while (PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) continue;
  while (PeekMessageA(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) continue;
  while (PeekMessageA(&message, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) continue;
}

}  // namespace

bool LoadExtension(HWND owner, const std::string &path) {
  ModulePath = path;
  Module = LoadLibraryA(path.c_str());
  if (!Module) {
    Ask(owner,
        "The extension " + path + " could not be loaded (" + standin::win32::ErrorText(GetLastError()) +
            ").\n\nLinpad goes on without it.",
        MB_OK | MB_ICONERROR);
    return false;
  }
  FARPROC init = GetProcAddress(Module, "_init");
  if (!init) {
    Ask(owner, path + " exports no _init, so it is not an extension.\n\nLinpad goes on without it.",
        MB_OK | MB_ICONERROR);
    DropModule();
    return false;
  }
  standin::win32::RecordImports(Module);  // what it does not import goes unrecorded
  editor::SetHandlerResolver(ResolveHandler);
  if (!CallExtension(owner, init, "_init")) {
    DropModule();
    return false;
  }
  ReadPublished(owner);
  return true;
}

const std::vector<std::string> &Commands() { return PublishedCommands; }

bool CommandRunning() { return Running; }

void RunCommand(Frame &frame, size_t index) {
  if (Running || !Module || index >= PublishedCommands.size()) return;
  const std::string &name = PublishedCommands[index];
  FARPROC function = GetProcAddress(Module, name.c_str());
  if (!function) {
    Ask(frame.window, "\"" + name + "\" is published, but the library exports no such function.",
        MB_OK | MB_ICONERROR);
    return;
  }
  SyncSelection(frame.view);
  Running = true;
  editor::BeginCommand(SpotsOf(frame));
  CallExtension(frame.window, function, name);
  Running = false;
  for (int each : editor::Buffers()) AdoptSelection(frame, each);
  editor::EndCommand(SpotsOf(frame));
  // The keyboard comes back to the text, also when the system gave the
  // activation elsewhere as the dialog went.
  SetForegroundWindow(frame.window);
  SetFocus(frame.view.window);
  // After the focus is set: the window system's own news of where the
  // keyboard went as the dialog closed, which comes in with the input, is
  // then taken after it, as it would be by the message loop.
  DropQueuedInput();
  Refresh(frame);
}

void UnloadExtension(HWND owner) {
  if (!Module) return;
  std::string text = ModulePath;
  std::optional<HostLong> result;
  try {
    result = editor::SendEvent(kUnloadEvent, text);
  } catch (const std::exception &failure) {
    Ask(owner, std::string("The unload event failed: ") + failure.what(), MB_OK | MB_ICONERROR);
  }
  if (!result)
    standin::Emit("event 1063 none");
  else
    standin::Emit("event 1063 = " + std::to_string(*result) + " " + editor::Quote(text));
  standin::Emit("unload");
  editor::SetHandlerResolver(nullptr);
  FreeLibrary(Module);
  Module = nullptr;
}

}  // namespace linpad
