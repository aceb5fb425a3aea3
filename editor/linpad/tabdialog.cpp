// View > Tab Stops: a small dialog, made in memory, that asks for the
// current buffer's tab stops as a width ("4") or a list of columns
// ("5,9,20"), and sets them.
#include <cstdint>

#include "linpad.h"
#include "window.h"

namespace linpad {

namespace {

// The dialog's controls.
constexpr int kFieldId = 100;
constexpr int kPromptId = 101;
// The predefined control classes, by their atoms in a dialog template.
constexpr WORD kButtonClass = 0x0080, kEditClass = 0x0081, kStaticClass = 0x0082;

// A dialog template being written: words, with items aligned to 4 bytes.
struct Template {
  std::vector<WORD> words;
  void Word(WORD w) { words.push_back(w); }
  void Long(DWORD d) {
    Word(LOWORD(d));
    Word(HIWORD(d));
  }
  void Text(const char *text) {
    for (; *text; text++) Word(static_cast<unsigned char>(*text));
    Word(0);
  }
  void Align() {
    if (words.size() % 2) Word(0);
  }
};

// Writes one control: style, place in dialog units, id, class atom, text.
void AddItem(Template &t, DWORD style, short x, short y, short cx, short cy, WORD id, WORD atom,
             const char *text) {
  t.Align();
  t.Long(style | WS_CHILD | WS_VISIBLE);
  t.Long(0);
  for (short value : {x, y, cx, cy}) t.Word(static_cast<WORD>(value));
  t.Word(id);
  t.Word(0xFFFF);
  t.Word(atom);
  t.Text(text);
  t.Word(0);  // no creation data
}

// The whole dialog: a prompt, the field, OK and Cancel.
Template MakeTemplate() {
  Template t;
  t.Long(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  t.Long(0);
  t.Word(4);  // controls
  for (short value : {0, 0, 200, 62}) t.Word(static_cast<WORD>(value));
  t.Word(0);  // no menu
  t.Word(0);  // the standard class
  t.Text("Tab Stops");
  t.Word(8);
  t.Text("MS Shell Dlg");
  AddItem(t, SS_LEFT, 7, 7, 186, 10, kPromptId, kStaticClass,
          "Tab width (such as 4) or columns (such as 5,9,20):");
  AddItem(t, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 7, 20, 186, 13, kFieldId, kEditClass, "");
  AddItem(t, BS_DEFPUSHBUTTON | WS_TABSTOP, 89, 41, 50, 14, IDOK, kButtonClass, "OK");
  AddItem(t, BS_PUSHBUTTON | WS_TABSTOP, 143, 41, 50, 14, IDCANCEL, kButtonClass, "Cancel");
  return t;
}

// The dialog's state, which its procedure reaches from the dialog's handle:
// the buffer whose stops it sets, the current one as it opens.
struct TabDialog {
  int buffer;
};

// Sets the stops from the field; returns false after showing why it does not read.
bool ApplyField(HWND dialog, const TabDialog &state) {
  char text[256] = "";
  GetDlgItemTextA(dialog, kFieldId, text, sizeof text);
  std::string error = editor::SetTabStopsText(state.buffer, text);
  if (error.empty()) return true;
  Ask(dialog, "These tab stops do not read: " + error, MB_OK | MB_ICONERROR);
  SetFocus(GetDlgItem(dialog, kFieldId));
  return false;
}

// WM_INITDIALOG: the field shows the buffer's stops, all selected.
INT_PTR OnInitDialog(HWND dialog, const TabDialog &state) {
  SetDlgItemTextA(dialog, kFieldId, editor::TabStopsText(state.buffer).c_str());
  SendDlgItemMessageA(dialog, kFieldId, EM_SETSEL, 0, -1);
  return TRUE;
}

// WM_COMMAND: OK sets the stops when they read, Cancel leaves them.
INT_PTR OnCommand(HWND dialog, const TabDialog &state, WORD id) {
  if (id == IDOK && ApplyField(dialog, state)) EndDialog(dialog, IDOK);
  if (id == IDCANCEL) EndDialog(dialog, IDCANCEL);
  return TRUE;
}

// The dialog's procedure: keeps the state that WM_INITDIALOG brings with the
// dialog (a dialog opened without one ends at once) and gives each message to
// its handler, guarded as the windows' procedure guards (window.h).
INT_PTR CALLBACK TabDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    const TabDialog *state = reinterpret_cast<const TabDialog *>(lParam);
    if (!state) return EndDialog(dialog, -1), TRUE;
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    return Guarded(dialog, INT_PTR{TRUE}, [&] { return OnInitDialog(dialog, *state); });
  }
  const TabDialog *state = reinterpret_cast<const TabDialog *>(GetWindowLongPtrA(dialog, DWLP_USER));
  if (!state || message != WM_COMMAND) return FALSE;
  return Guarded(dialog, INT_PTR{TRUE}, [&] { return OnCommand(dialog, *state, LOWORD(wParam)); });
}

}  // namespace

void AskTabStops(Frame &frame) {
  TabDialog state{editor::CurrentBuffer()};
  if (!state.buffer) return;
  Template t = MakeTemplate();
  INT_PTR result =
      DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(t.words.data()),
                              frame.window, TabDialogProc, reinterpret_cast<LPARAM>(&state));
  if (result == -1) Ask(frame.window, "The Tab Stops dialog could not be shown.", MB_OK | MB_ICONERROR);
  Refresh(frame);
}

}  // namespace linpad
