// F1 context help: the message-filter hook turns an F1 key press in a dialog
// box into a request posted to the dialog, and the dialog opens the topic of
// the control that had the focus.
#include "contexthelp.h"

#include "dialogexports.h"
#include "dialogstate.h"

HHOOK HookHandle;

// One row of the help context table: a control id and its topic in sort.hlp.
struct HelpContextEntry {
  int ControlId;
  DWORD Context;
};

// Help topics of sort.hlp.
#define HELP_TOPIC_BUTTONS 256
#define HELP_TOPIC_NEW_BUFFER 258
#define HELP_TOPIC_EXPAND_TABS 259
#define HELP_TOPIC_SAMPLE 262
#define HELP_TOPIC_SORT 263
#define HELP_TOPIC_RANGE 264
#define HELP_TOPIC_KEYS 265

// Every control of the dialog that can take the focus, with its topic.
static const HelpContextEntry HelpContextTable[] = {
    {IDOK, HELP_TOPIC_SORT},
    {IDCANCEL, HELP_TOPIC_BUTTONS},
    {IDC_HELP_BUTTON, HELP_TOPIC_BUTTONS},
    {IDC_KEY2_BEGIN, HELP_TOPIC_KEYS},
    {IDC_KEY2_END, HELP_TOPIC_KEYS},
    {IDC_KEY2_ASCENDING, HELP_TOPIC_KEYS},
    {IDC_KEY2_DESCENDING, HELP_TOPIC_KEYS},
    {IDC_KEY2_NUMERIC, HELP_TOPIC_KEYS},
    {IDC_KEY1_BEGIN, HELP_TOPIC_KEYS},
    {IDC_KEY1_END, HELP_TOPIC_KEYS},
    {IDC_KEY1_ASCENDING, HELP_TOPIC_KEYS},
    {IDC_KEY1_DESCENDING, HELP_TOPIC_KEYS},
    {IDC_KEY1_NUMERIC, HELP_TOPIC_KEYS},
    {IDC_SORT_SELECTION, HELP_TOPIC_RANGE},
    {IDC_SORT_ENTIRE_BUFFER, HELP_TOPIC_RANGE},
    {IDC_SAMPLE_LIST, HELP_TOPIC_SAMPLE},
    {IDC_PREPARE_SAMPLE, HELP_TOPIC_SAMPLE},
    {IDC_CREATE_NEW_BUFFER, HELP_TOPIC_NEW_BUFFER},
    {IDC_EXPAND_TABS, HELP_TOPIC_EXPAND_TABS},
};

// Returns the help topic of a control id, or 0 when it has none.
static DWORD FindHelpContext(int controlId) {
  for (const HelpContextEntry &entry : HelpContextTable)
    if (entry.ControlId == controlId) return entry.Context;
  return 0;
}

// Returns the control id of a window.
static int ReadControlId(HWND control) {
#if defined(LINARR_PROFILE16)
  return (int)GetWindowWord(control, GWW_ID);
#else
  return (int)GetWindowLong(control, GWL_ID);
#endif
}

BOOL OnContextHelp(HWND dialog, HWND control) {
  DWORD context = FindHelpContext(ReadControlId(control));
  if (context == 0) {
    MessageBeep(MB_ICONQUESTION);
    return FALSE;
  }
  WinHelp(dialog, HELP_FILE_NAME, HELP_CONTEXT, context);
  HelpOpened = TRUE;
  return TRUE;
}

// Takes the key-down of F1 in a dialog box: posts a help request for the
// focused control to its dialog and swallows the key. Returns 1 for a taken
// key, 0 to let a message through, or the next hook's result for negative
// codes.
LRESULT CALLBACK FilterFunc(int code, WPARAM wParam, LPARAM lParam) {
  if (code < 0) return CallNextHookEx(HookHandle, code, wParam, lParam);
  if (code != MSGF_DIALOGBOX) return 0;
  const MSG *message = (const MSG *)lParam;
  if (message->message != WM_KEYDOWN || message->wParam != VK_F1) return 0;
  PostMessage(GetParent(message->hwnd), WM_CONTEXT_HELP, (WPARAM)message->hwnd, 0);
  return 1;
}
