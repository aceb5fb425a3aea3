// Playing one scenario: each command against the editor, the platform
// stand-in and the loaded extension.
#include <cctype>
#include <chrono>

#include "driver.h"
#include "editor.h"
#include "hostops.h"
#include "runner.h"
#include "standin.h"
#include "watchdog.h"

namespace runner {

using scenario::Command;
using scenario::ScenarioError;

// The name the runner's host gives the library it unloads.
const char *const kLibraryFileName = "linarr.dll";

void PhaseTimes::Add(const std::string &phase, double spent) {
  if (counts.count(phase) == 0) order.push_back(phase);
  seconds[phase] += spent;
  counts[phase]++;
}

std::string ExportName(const std::string &function) {
#if defined(LINARR_PROFILE16)
  std::string upper = function;
  for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
#else
  return function;
#endif
}

namespace {

// The name of a command kind, for the profile.
const char *PhaseName(Command::Kind kind) {
  static const char *const names[] = {"buffer", "load", "eol",   "tabs",   "select", "fail",
                                      "start",  "run",  "event", "unload", "dump",   "save"};
  return names[kind];
}

// A published command and _init take and return nothing.
typedef void (*CommandProc)(void);

// Calls an export that takes and returns nothing, through its own type.
void CallCommand(FARPROC function) { reinterpret_cast<CommandProc>(function)(); }

// The loader of the library file that the options name.
ExtensionLoader FileLoader(const std::string &library) {
  ExtensionLoader loader;
  loader.load = [library](std::string &error) {
    HINSTANCE module = standin::LoadModule(library, error);
    if (module == HINSTANCE{}) error = "cannot load " + library + ": " + error;
    return module;
  };
  loader.find = [](HINSTANCE module, const std::string &name) { return standin::FindExport(module, name); };
  loader.unload = [](HINSTANCE module) { standin::FreeModule(module); };
  return loader;
}

// The time limit of a command's stretches: the options' limit, grown with
// the lines the buffers hold now.
double TimeLimit(const Options &options) {
  return options.timeLimit + options.secondsPerMillionLines * static_cast<double>(editor::TotalLines()) / 1e6;
}

// One scenario being played.
class Player {
 public:
  Player(const scenario::Scenario &scenario, const Options &options);
  ~Player();

  void PlayCommand(const Command &command);
  void DumpBuffers();

 private:
  void Perform(const Command &command);
  void Select(const Command &command);
  void Fail(const Command &command);
  void Start();
  void Run(const Command &command);
  void SendEvent(int event, std::string text);
  void Unload();
  void RequireLoaded(const char *what) const;
  std::string LibraryName() const;
  editor::EventHandlerProc ResolveHandler(const std::string &function) const;

  const scenario::Scenario &scenario_;
  const Options &options_;
  ExtensionLoader fileLoader_;     // the library file's loader, unless the options bring one
  const ExtensionLoader &loader_;  // the loader in use
  HINSTANCE module_{};             // the loaded extension, none before `start` and after `unload`
};

Player::Player(const scenario::Scenario &scenario, const Options &options)
    : scenario_(scenario),
      options_(options),
      fileLoader_(FileLoader(options.library)),
      loader_(options.loader ? *options.loader : fileLoader_) {
  editor::SetHandlerResolver([this](const std::string &function) { return ResolveHandler(function); });
}

Player::~Player() {
  editor::SetHandlerResolver(nullptr);
  // A library still loaded at the end goes without the unload event.
  if (module_ != HINSTANCE{}) loader_.unload(module_);
}

void Player::PlayCommand(const Command &command) {
  InstallIdleDriver(scenario_.file);
  // A `run` times its own stretches; any other command is only kept from
  // hanging.
  Watchdog watchdog(TimeLimit(options_));
  if (command.kind != Command::Run) watchdog.Arm(scenario_.file, command.line, "the command did not end");
  try {
    Perform(command);
  } catch (const ScenarioError &) {
    throw;
  } catch (const std::exception &failure) {
    throw ScenarioError(scenario_.file, command.line, failure.what());
  }
  if (editor::BulkDepth() != 0)
    throw ScenarioError(scenario_.file, command.line, "the extension left a bulk bracket open");
}

void Player::Perform(const Command &command) {
  switch (command.kind) {
    case Command::Buffer:
      editor::NewBuffer(command.text, command.lines);
      return;
    case Command::Load: {
      std::string error = editor::LoadFile(scenario::ResolvePath(scenario_, command.text));
      if (!error.empty()) throw std::runtime_error(error);
      return;
    }
    case Command::Eol:
      return editor::SetEol(command.text == "crlf");
    case Command::Tabs:
      if (command.numbers.size() == 1) return editor::SetTabs(static_cast<int>(command.numbers[0]));
      return editor::SetTabStops(std::vector<int>(command.numbers.begin(), command.numbers.end()));
    case Command::Select:
      return Select(command);
    case Command::Fail:
      return Fail(command);
    case Command::Start:
      return Start();
    case Command::Run:
      return Run(command);
    case Command::Event:
      return SendEvent(static_cast<int>(command.numbers[0]), command.text);
    case Command::Unload:
      return Unload();
    case Command::Dump:
      return DumpBuffers();
    case Command::Save: {
      std::string error = editor::SaveFile(scenario::ResolvePath(scenario_, command.text));
      if (!error.empty()) throw std::runtime_error(error);
      return;
    }
  }
}

void Player::Select(const Command &command) {
  const std::vector<long long> &n = command.numbers;
  auto at = [&n](size_t k) { return static_cast<int>(n[k]); };
  if (command.text == "none") return editor::SelectNone();
  if (command.text == "lines") return editor::SelectLines(at(0), at(1));
  if (command.text == "block") return editor::SelectBlock(at(0), at(1), at(2), at(3));
  editor::SelectType(at(0), at(1), at(2), at(3), at(4));
}

void Player::Fail(const Command &command) {
  if (command.text == "alloc") return editor::FailAllocNth(static_cast<int>(command.numbers[0]));
  if (command.text == "alloc-over") return editor::FailAllocOver(static_cast<size_t>(command.numbers[0]));
  if (command.text == "register") return editor::FailRegister(static_cast<int>(command.numbers[0]));
  if (command.text == "save") return editor::FailSave(*editor::SaveStepNamed(command.step));
  if (command.text == "hook") return standin::FailNextHook();
  standin::FailNextDialog();
}

// Loads the library and calls its _init.
void Player::Start() {
  if (module_ != HINSTANCE{}) throw std::runtime_error("the extension is already loaded");
  std::string error;
  module_ = loader_.load(error);
  if (module_ == HINSTANCE{}) throw std::runtime_error(error);
  FARPROC init = loader_.find(module_, ExportName("_init"));
  if (init == nullptr) throw std::runtime_error(LibraryName() + " exports no " + ExportName("_init"));
  CallCommand(init);
}

// The extension as messages name it: its library file, unless a loader of
// the options brings it.
std::string Player::LibraryName() const { return options_.loader ? "the extension" : options_.library; }

void Player::RequireLoaded(const char *what) const {
  if (module_ == HINSTANCE{}) throw std::runtime_error(std::string(what) + ": the extension is not loaded");
}

// Runs a published command, answering its dialog with the run's actions.
void Player::Run(const Command &command) {
  RequireLoaded("run");
  // A host always has a buffer for its commands to work in.
  if (editor::CurrentBuffer() == 0) throw std::runtime_error("run: there is no buffer yet");
  if (!editor::IsPublished(command.text))
    throw std::runtime_error("the extension never published \"" + command.text + "\"");
  FARPROC function = loader_.find(module_, ExportName(command.text));
  if (function == nullptr)
    throw std::runtime_error("\"" + command.text + "\" is published, but the library exports no " +
                             ExportName(command.text));
  Watchdog watchdog(TimeLimit(options_));
  watchdog.Arm(scenario_.file, command.line, "the command did not open its dialog or end");
  ActionDriver driver(scenario_.file, command.line, command.actions, &watchdog);
  {
    DriverScope scope(driver, scenario_.file);
    CallCommand(function);
  }
  driver.CommandReturned();
  watchdog.Disarm();
  driver.Finish();
}

editor::EventHandlerProc Player::ResolveHandler(const std::string &function) const {
  if (module_ == HINSTANCE{}) return nullptr;
  return reinterpret_cast<editor::EventHandlerProc>(loader_.find(module_, ExportName(function)));
}

// Sends an event and prints its result and the text as the handlers left it.
void Player::SendEvent(int event, std::string text) {
  std::optional<HostLong> result = editor::SendEvent(event, text);
  if (!result) return standin::Emit("event " + std::to_string(event) + " none");
  standin::Emit("event " + std::to_string(event) + " = " + std::to_string(*result) + " " +
                editor::Quote(text));
}

// Tells the library it is being unloaded, then unloads it.
void Player::Unload() {
  RequireLoaded("unload");
  SendEvent(HOST_EVENT_UNLOAD, kLibraryFileName);
  standin::Emit("unload");
  HINSTANCE module = module_;
  module_ = HINSTANCE{};
  loader_.unload(module);
}

void Player::DumpBuffers() {
  editor::DumpBuffersInRuns([](std::string_view lines) { standin::EmitLines(lines); });
}

// Seconds since start.
double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

void Play(const scenario::Scenario &scenario, const Options &options, PhaseTimes &times) {
  Player player(scenario, options);
  for (const Command &command : scenario.commands) {
    auto start = std::chrono::steady_clock::now();
    player.PlayCommand(command);
    std::string phase = PhaseName(command.kind);
    if (command.kind == Command::Run) phase += " " + command.text;
    times.Add(phase, SecondsSince(start));
  }
  auto start = std::chrono::steady_clock::now();
  player.DumpBuffers();
  times.Add("final dump", SecondsSince(start));
}

}  // namespace runner
