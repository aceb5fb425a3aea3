// Shared pieces of the stand-in's own tests: a fixture that starts from a
// fresh process and records the transcript, a small test dialog, a fake
// dialog procedure that records what it receives, a scripted modal driver and
// a cursor file builder.
#ifndef LINARR_TESTS_PLATFORM_SUPPORT_H
#define LINARR_TESTS_PLATFORM_SUPPORT_H

#include <gtest/gtest.h>
#include <standin.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace platform_test {

using standin::ControlTemplate;
using standin::DialogTemplate;
using standin::ModalKind;

// Control ids of the test dialog.
enum : int {
  kNumberField = 10,
  kRadioOne = 11,
  kRadioTwo = 12,
  kRadioThree = 13,  // starts disabled
  kFlag = 14,
  kList = 15,
  kOther = 16,
  kDisabledField = 17,
  kTestDialogId = 100,
  kTestCursorId = 103,
  kOtherCursorId = 104,
};

// One control of a template.
inline ControlTemplate Control(const char *className, int id, const char *text, uint32_t style) {
  ControlTemplate control;
  control.className = className;
  control.id = id;
  control.text = text;
  control.style = style | standin::kWsChild | standin::kWsVisible;
  return control;
}

// The test dialog: an edit field, a radio group of three (the third
// disabled), a check box, a drop-down list, three push buttons (OK is the
// default), a label and a disabled edit field last, so that Tab wraps past it.
inline DialogTemplate TestDialog() {
  using namespace standin;
  DialogTemplate dialog;
  dialog.style = kWsPopup | kWsVisible | kWsCaption | kWsSysmenu | kDsModalframe | kDsSetfont;
  dialog.caption = "Test";
  dialog.controls = {
      Control("EDIT", kNumberField, "", kWsBorder | kWsTabstop | kEsAutohscroll),
      Control("BUTTON", kRadioOne, "One", kBsAutoradiobutton | kWsGroup | kWsTabstop),
      Control("BUTTON", kRadioTwo, "Two", kBsAutoradiobutton | kWsTabstop),
      Control("BUTTON", kRadioThree, "Three", kBsAutoradiobutton | kWsTabstop | kWsDisabled),
      Control("BUTTON", kFlag, "Flag", kBsAutocheckbox | kWsGroup | kWsTabstop),
      Control("COMBOBOX", kList, "", kCbsDropdownlist | kWsVscroll | kWsTabstop),
      Control("BUTTON", kOther, "Other", kBsPushbutton | kWsTabstop),
      Control("BUTTON", IDCANCEL, "Cancel", kBsPushbutton | kWsTabstop),
      Control("BUTTON", IDOK, "OK", kBsDefpushbutton | kWsTabstop),
      Control("STATIC", -1, "Label", kSsLeft | kWsGroup),
      Control("EDIT", kDisabledField, "", kWsBorder | kWsTabstop | kWsDisabled),
  };
  return dialog;
}

// The bytes of a 32 x 32 monochrome cursor file with its hotspot at (6, 26).
inline std::vector<uint8_t> CursorFile() {
  std::vector<uint8_t> bytes;
  auto put16 = [&](uint32_t v) { bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)}); };
  auto put32 = [&](uint32_t v) { put16(v & 0xFFFF), put16(v >> 16); };
  const uint32_t imageSize = 40 + 8 + 128 + 128;  // header, palette, XOR and AND masks
  put16(0), put16(2), put16(1);                   // directory: a cursor with one image
  bytes.insert(bytes.end(), {32, 32, 0, 0});      // width, height, colours, reserved
  put16(6), put16(26), put32(imageSize), put32(6 + 16);
  put32(40), put32(32), put32(64), put16(1), put16(1);  // bitmap header: 32 x (2 x 32), 1 bit
  for (int i = 0; i < 6; i++) put32(0);
  put32(0), put32(0xFFFFFF);  // palette: black, white
  bytes.resize(bytes.size() + 128, 0x00);
  bytes.resize(bytes.size() + 128, 0xFF);
  return bytes;
}

// One message as the fake dialog procedure received it.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The id, notification code and control handle of a WM_COMMAND, unpacked as
// the profile packs them.
struct Command {
  int id;
  WORD code;
  uint32_t control;
};

inline Command CommandOf(const Received &received) {
#if defined(LINARR_PROFILE16)
  return Command{int(received.wParam), HIWORD(received.lParam), LOWORD(received.lParam)};
#else
  return Command{int(LOWORD(received.wParam)), HIWORD(received.wParam), uint32_t(received.lParam)};
#endif
}

// The number of a handle (a pointer in the 32-bit profile), for comparisons.
template <class Handle>
uint32_t Number(Handle handle) {
  if constexpr (std::is_pointer_v<Handle>)
    return uint32_t(reinterpret_cast<uintptr_t>(handle));
  else
    return uint32_t(handle);
}

// The fixture: a fresh process with a module that carries the test dialog
// and two cursors, a transcript, a fake dialog procedure and a driver that
// plays a list of actions.
class PlatformTest : public ::testing::Test {
 public:
  using Action = std::function<void(HWND window)>;
  using Behaviour = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;

  // What the fake dialog procedure does besides recording: by default
  // WM_INITDIALOG returns TRUE, OK ends with 1 and Cancel with 2.
  static inline Behaviour behaviour;
  static inline std::vector<Received> received;

  // The fake dialog procedure.
  static BOOL CALLBACK FakeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    received.push_back(Received{message, wParam, lParam});
    return behaviour ? behaviour(dialog, message, wParam, lParam)
                     : DefaultBehaviour(dialog, message, wParam, lParam);
  }

  static BOOL DefaultBehaviour(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message != WM_COMMAND) return FALSE;
    int id = CommandOf(Received{message, wParam, lParam}).id;
    if (id == IDOK || id == IDCANCEL) return EndDialog(dialog, id);
    return FALSE;
  }

 protected:
  void SetUp() override {
    standin::Reset();
    behaviour = nullptr;
    received.clear();
    standin::SetEventSink([this](const std::string &line) { transcript.push_back(line); });
    standin::SetModalDriver([this](ModalKind kind, HWND window) { return Drive(kind, window); });
    standin::ModuleResources resources;
    resources.cursors[kTestCursorId] = CursorFile();
    resources.cursors[kOtherCursorId] = CursorFile();
    module = standin::RegisterModuleResources(resources, {{kTestDialogId, TestDialog()}});
  }

  void TearDown() override {
    standin::Reset();
    behaviour = nullptr;
  }

  // Adds an action for the driver to play at its next call.
  void Then(ModalKind kind, Action action) { actions.push_back({kind, std::move(action)}); }
  void ThenInDialog(Action action) { Then(ModalKind::Dialog, std::move(action)); }

  // Runs the test dialog with `body` as its one user action.
  void InOpenDialog(Action body) {
    ThenInDialog(std::move(body));
    RunTestDialog();
  }

  // Runs the test dialog of the module with the fake procedure.
  INT_PTR RunTestDialog() {
#if defined(LINARR_PROFILE16)
    return DialogBox(module, MAKEINTRESOURCE(kTestDialogId), 0, FakeDialogProc);
#else
    return DialogBoxParam(module, MAKEINTRESOURCE(kTestDialogId), 0, FakeDialogProc, 0);
#endif
  }

  // The WM_COMMAND messages the fake procedure received, unpacked.
  std::vector<Command> Commands() const {
    std::vector<Command> commands;
    for (const Received &r : received)
      if (r.message == WM_COMMAND) commands.push_back(CommandOf(r));
    return commands;
  }

  // The ids of the WM_COMMAND clicks (BN_CLICKED) the procedure received.
  std::vector<int> Clicks() const {
    std::vector<int> ids;
    for (const Command &c : Commands())
      if (c.code == BN_CLICKED) ids.push_back(c.id);
    return ids;
  }

  HINSTANCE module{};
  std::vector<std::string> transcript;
  std::deque<std::pair<ModalKind, Action>> actions;
  int driverCalls = 0;

 private:
  // Plays the next action; a driver call of the wrong kind fails the test.
  bool Drive(ModalKind kind, HWND window) {
    driverCalls++;
    if (actions.empty()) return false;
    auto [wanted, action] = actions.front();
    actions.pop_front();
    EXPECT_EQ(wanted == ModalKind::Dialog, kind == ModalKind::Dialog) << "driver call " << driverCalls;
    action(window);
    return true;
  }
};

}  // namespace platform_test

#endif
