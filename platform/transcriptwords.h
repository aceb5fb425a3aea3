// The words transcripts use for what the extension asks of Windows: the icon
// of a message box and the command of a WinHelp call. Shared by the native
// stand-in and the Windows recorders, so that both print the same lines.
#ifndef LINARR_PLATFORM_TRANSCRIPTWORDS_H
#define LINARR_PLATFORM_TRANSCRIPTWORDS_H

#include <windows.h>

namespace transcript {

// The icon bits and the button bits of a message box type (only MB_OK is used).
constexpr unsigned kIconMask = 0xF0, kButtonMask = 0x0F;

// Returns the transcript name of a message box's icon, or null for icon bits
// that name no icon.
inline const char *IconWord(unsigned type) {
  switch (type & kIconMask) {
    case 0:
      return "none";
    case MB_ICONERROR:
      return "error";
    case MB_ICONQUESTION:
      return "question";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONINFORMATION:
      return "information";
  }
  return nullptr;
}

// Returns the transcript word of a WinHelp command, or null for a command the
// extension never sends.
inline const char *HelpCommandWord(unsigned command) {
  switch (command) {
    case HELP_CONTEXT:
      return "context";
    case HELP_QUIT:
      return "quit";
    case HELP_CONTENTS:
      return "contents";
  }
  return nullptr;
}

}  // namespace transcript

#endif
