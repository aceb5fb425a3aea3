// Message boxes, message beeps and WinHelp: each shows in the transcript.
//
// A message box is a top-level window with one OK button, which has the
// focus; it runs its own modal loop like a dialog, so a key pressed in it
// goes through the message-filter hooks too.
#include <cstdio>

#include "platformstate.h"
#include "transcriptwords.h"

namespace standin::detail {

namespace {

using transcript::kButtonMask;
using transcript::kIconMask;

// The transcript name of a message box's icon.
const char *IconName(UINT type) {
  const char *word = transcript::IconWord(type);
  if (!word) Fail("MessageBox: unknown icon in type 0x%X", static_cast<unsigned>(type));
  return word;
}

// Checks the owner and the type of a message box.
void CheckMessageBoxArguments(HWND owner, LPCSTR text, UINT type) {
  if (HandleNumber(owner) != 0) WindowAt(HandleNumber(owner), "MessageBox");
  if (!text) Fail("MessageBox: null text");
  if ((type & kButtonMask) != MB_OK || (type & ~(kIconMask | kButtonMask)) != 0)
    Fail("MessageBox: unsupported type 0x%X (only MB_OK with an icon)", static_cast<unsigned>(type));
}

// The transcript word of a WinHelp command.
const char *HelpCommandName(UINT command) {
  const char *word = transcript::HelpCommandWord(command);
  if (!word) Fail("WinHelp: unsupported command 0x%X", static_cast<unsigned>(command));
  return word;
}

}  // namespace

}  // namespace standin::detail

using namespace standin;
using namespace standin::detail;

extern "C" {

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  CheckMessageBoxArguments(owner, text, type);
  std::string title = caption ? caption : "Error";
  standin::Emit("msgbox " + standin::Quote(title) + " " + standin::Quote(text) + " " + IconName(type));
  uint32_t box = CreateTopLevel(WindowKind::MessageBox, HandleNumber(owner));
  S().windows.at(box).text = title;
  uint32_t ok = CreateControl(box, ControlKind::DefPushButton, IDOK,
                              kWsChild | kWsVisible | kWsTabstop | kBsDefpushbutton, "OK");
  S().windows.at(box).focus = ok;
  S().modalStack.push_back(box);
  RunModalLoop(box, standin::ModalKind::MessageBox);
  S().modalStack.pop_back();
  int result = static_cast<int>(S().windows.at(box).result);
  DestroyTopLevel(box);
  return result;
}

BOOL WINAPI MessageBeep(UINT type) {
  char line[32];
  std::snprintf(line, sizeof line, "beep 0x%X", static_cast<unsigned>(type));
  standin::Emit(line);
  return TRUE;
}

BOOL WINAPI WinHelpA(HWND window, LPCSTR file, UINT command, ULONG_PTR data) {
  WindowAt(HandleNumber(window), "WinHelp");
  if (!file) Fail("WinHelp: null help file");
  const char *name = HelpCommandName(command);
  standin::Emit("help " + standin::Quote(file) + " " + name + " " + std::to_string(data));
  return TRUE;
}

}  // extern "C"
