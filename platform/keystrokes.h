// The keys a user action can press, and the messages the keyboard sends for
// each. Shared by the native stand-in and the Windows stand-in, so that both
// deliver the same messages.
#ifndef LINARR_PLATFORM_KEYSTROKES_H
#define LINARR_PLATFORM_KEYSTROKES_H

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace keystrokes {

// A key press as a sequence of messages: the modifier's key-down, the key's
// down and up, the modifier's key-up.
struct KeyStroke {
  const char *name;
  WORD key;
  WORD modifier;  // 0, VK_SHIFT, VK_CONTROL or VK_MENU
  BYTE scanCode;
};

// The keys a user action can press, by the names scenarios give them.
inline const KeyStroke kKeyStrokes[] = {
    {"F1", VK_F1, 0, 0x3B},
    {"shift+F1", VK_F1, VK_SHIFT, 0x3B},
    {"ctrl+F1", VK_F1, VK_CONTROL, 0x3B},
    {"alt+F1", VK_F1, VK_MENU, 0x3B},
    {"F2", VK_F2, 0, 0x3C},
    {"Enter", VK_RETURN, 0, 0x1C},
    {"Esc", VK_ESCAPE, 0, 0x01},
    {"Tab", VK_TAB, 0, 0x0F},
};

// Returns the key stroke of a name, or nullptr.
inline const KeyStroke *FindKeyStroke(const std::string &name) {
  for (const KeyStroke &stroke : kKeyStrokes)
    if (name == stroke.name) return &stroke;
  return nullptr;
}

// Returns the scan code of a modifier key.
inline BYTE ModifierScanCode(WORD modifier) {
  return modifier == VK_SHIFT ? 0x2A : modifier == VK_CONTROL ? 0x1D : 0x38;
}

// Returns the key-message lParam: repeat count 1, the scan code, the Alt
// context bit and the transition bits of a key-up.
inline LPARAM KeyLParam(BYTE scanCode, bool altDown, bool keyUp) {
  uint32_t value = 1u | (uint32_t(scanCode) << 16);
  if (altDown) value |= 1u << 29;
  if (keyUp) value |= 3u << 30;
  return static_cast<LPARAM>(value);
}

// Returns the messages of one key stroke, in the order the keyboard sends
// them, with no window set. With Alt held the key's messages are the system ones.
inline std::vector<MSG> KeyMessages(const KeyStroke &stroke) {
  bool alt = stroke.modifier == VK_MENU;
  UINT down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN, up = alt ? WM_SYSKEYUP : WM_KEYUP;
  std::vector<MSG> messages;
  auto add = [&](UINT message, WORD key, LPARAM lParam) {
    MSG msg{};
    msg.message = message;
    msg.wParam = key;
    msg.lParam = lParam;
    messages.push_back(msg);
  };
  BYTE modifierScan = ModifierScanCode(stroke.modifier);
  if (stroke.modifier) add(down, stroke.modifier, KeyLParam(modifierScan, alt, false));
  add(down, stroke.key, KeyLParam(stroke.scanCode, alt, false));
  add(up, stroke.key, KeyLParam(stroke.scanCode, alt, true));
  if (stroke.modifier) add(WM_KEYUP, stroke.modifier, KeyLParam(modifierScan, false, true));
  return messages;
}

}  // namespace keystrokes

#endif
