// Published functions, event registrations and the delivery of events to
// the registered handlers.
#include <algorithm>

#include "hostops.h"
#include "hoststate.h"

namespace editor {
namespace detail {

// The function a prototype text names: its only word ("Sort"), or the word
// after the result type ("long _UnInitSort long long").
static std::string PublishedName(const std::string &prototype) {
  size_t first = prototype.find(' ');
  if (first == std::string::npos) return prototype;
  size_t second = prototype.find(' ', first + 1);
  return prototype.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
}

// Returns true when a fault is armed for this event, disarming it.
static bool TakeRegisterFault(int event) {
  std::vector<int> &faults = State().failRegister;
  auto fault = std::find(faults.begin(), faults.end(), event);
  if (fault == faults.end()) return false;
  faults.erase(fault);
  return true;
}

// Calls one registered handler with a writable copy of text; text then holds
// what the handler left. Returns the handler's result.
static HostLong CallHandler(const Registration &registration, std::string &text) {
  if (!IsPublished(registration.function))
    Misuse("event " + std::to_string(registration.event) + " is registered to \"" + registration.function +
           "\", which was never published");
  EventHandlerProc handler = State().resolver ? State().resolver(registration.function) : nullptr;
  if (handler == nullptr)
    Misuse("the handler \"" + registration.function + "\" cannot be found in the extension");
  std::vector<char> writable(text.begin(), text.end());
  writable.push_back('\0');
  HostLong result = handler(registration.event, writable.data());
  text.assign(writable.data());
  return result;
}

}  // namespace detail

const std::vector<std::string> &Exports() { return detail::State().exports; }

bool IsPublished(const std::string &function) {
  for (const std::string &prototype : detail::State().exports)
    if (detail::PublishedName(prototype) == function) return true;
  return false;
}

std::vector<Registration> Registrations() {
  std::vector<Registration> live;
  for (const auto &record : detail::State().registrations)
    if (record.live) live.push_back(record.registration);
  return live;
}

void FailRegister(int event) { detail::State().failRegister.push_back(event); }

std::optional<HostLong> SendEvent(int event, std::string &text) {
  std::vector<HostHandle> handles;
  for (const Registration &registration : Registrations())
    if (registration.event == event) handles.push_back(registration.handle);
  if (handles.empty()) return std::nullopt;
  HostLong result = 0;
  for (HostHandle handle : handles) {
    // An earlier handler may have withdrawn this registration.
    const detail::RegistrationRecord &record = detail::State().registrations[handle - 1];
    if (record.live) result = detail::CallHandler(Registration(record.registration), text);
  }
  return result;
}

}  // namespace editor

using namespace editor::detail;

extern "C" void EditorOp_HostExportFunction(const char *prototype) {
  RecordCall(HostOrdinal_HostExportFunction, "HostExportFunction", prototype);
  if (prototype == nullptr) Misuse("HostExportFunction of a null prototype");
  State().exports.push_back(prototype);
  Emit("export " + editor::Quote(prototype));
}

// Registers a handler for an event. Returns its handle (1, 2, 3 ... in order
// of successful registrations), or 0 when a fault was armed for the event.
extern "C" HostHandle EditorOp_HostRegisterEventHandler(HostShort event, HostShort zero, const char *name) {
  RecordCall(HostOrdinal_HostRegisterEventHandler, "HostRegisterEventHandler", event, zero, name);
  if (zero != 0) Misuse("HostRegisterEventHandler expects 0, not " + std::to_string(zero));
  if (name == nullptr) Misuse("HostRegisterEventHandler with a null name");
  std::string prefix = "register " + std::to_string(event) + " " + editor::Quote(name) + " = ";
  if (TakeRegisterFault(event)) {
    Emit(prefix + "0");
    return 0;
  }
  std::vector<RegistrationRecord> &registrations = State().registrations;
  HostHandle handle = static_cast<HostHandle>(registrations.size()) + 1;
  registrations.push_back(RegistrationRecord{editor::Registration{handle, event, name}, true});
  Emit(prefix + std::to_string(handle));
  return handle;
}

// Withdraws a registration. Handle 0, what a failed registration returned,
// withdraws nothing; an unknown or withdrawn handle is misuse.
extern "C" void EditorOp_HostUnregisterEventHandler(HostHandle handle) {
  RecordCall(HostOrdinal_HostUnregisterEventHandler, "HostUnregisterEventHandler", handle);
  Emit("unregister " + std::to_string(handle));
  if (handle == 0) return;
  std::vector<RegistrationRecord> &registrations = State().registrations;
  if (handle > registrations.size())
    Misuse("HostUnregisterEventHandler of unknown handle " + std::to_string(handle));
  if (!registrations[handle - 1].live)
    Misuse("HostUnregisterEventHandler of withdrawn handle " + std::to_string(handle));
  registrations[handle - 1].live = false;
}
