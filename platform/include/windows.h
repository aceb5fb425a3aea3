// The Windows API subset that Linarr calls, as the native stand-in provides it.
//
// Natively the extension includes this header where on Windows it includes the
// real one; the names, values and signatures are the platform's, so that the
// extension's sources read the same on both. The functions are defined by the
// stand-in (platform/), which lives in the host process. With LINARR_PROFILE16
// the 16-bit flavour is in force: 16-bit handles and message parameters, the
// 16-bit button and combo-box message numbers, GetWindowWord, MakeProcInstance
// and DialogBox.
#ifndef LINARR_PLATFORM_WINDOWS_H
#define LINARR_PLATFORM_WINDOWS_H

#include <stddef.h>
#include <stdint.h>

#define WINAPI
#define CALLBACK
#define FAR
#define NEAR

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef const char *LPCSTR;
typedef char *LPSTR;
typedef void *LPVOID;

#if defined(LINARR_PROFILE16)
typedef int16_t BOOL;
typedef uint16_t UINT;
typedef uint16_t WPARAM;
typedef int16_t INT_PTR;
typedef uint16_t HANDLE;
typedef uint16_t HWND;
typedef uint16_t HINSTANCE;
typedef uint16_t HCURSOR;
typedef uint16_t HTASK;
#else
typedef int BOOL;
typedef unsigned int UINT;
typedef uintptr_t WPARAM;
typedef intptr_t INT_PTR;
typedef struct HANDLE__ *HANDLE;
typedef struct HWND__ *HWND;
typedef struct HINSTANCE__ *HINSTANCE;
typedef struct HCURSOR__ *HCURSOR;
#endif
typedef int32_t LPARAM;
typedef int32_t LRESULT;
typedef uint32_t ULONG_PTR;
typedef struct HHOOK__ *HHOOK;
typedef HINSTANCE HMODULE;

typedef struct tagPOINT {
  LONG x;
  LONG y;
} POINT;

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG;

typedef BOOL(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);
typedef LRESULT(CALLBACK *HOOKPROC)(int, WPARAM, LPARAM);
typedef void(CALLBACK *FARPROC)(void);

#define MAKEINTRESOURCE(id) ((LPCSTR)(uintptr_t)(WORD)(id))
#define LOWORD(value) ((WORD)((DWORD)(value)&0xFFFF))
#define HIWORD(value) ((WORD)(((DWORD)(value) >> 16) & 0xFFFF))
#define MAKELONG(low, high) ((LONG)(((DWORD)(WORD)(low)) | (((DWORD)(WORD)(high)) << 16)))
#define MAKEWPARAM(low, high) ((WPARAM)(DWORD)MAKELONG(low, high))

// Library entry reasons.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Window messages.
#define WM_CLOSE 0x0010
#define WM_SETFONT 0x0030
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_USER 0x0400

// Button and combo-box messages, with the numbers of the profile's platform.
#if defined(LINARR_PROFILE16)
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define CB_ADDSTRING (WM_USER + 3)
#define CB_GETCOUNT (WM_USER + 6)
#define CB_GETLBTEXT (WM_USER + 8)
#define CB_RESETCONTENT (WM_USER + 11)
#define CB_SHOWDROPDOWN (WM_USER + 15)
#define CB_SETEXTENDEDUI (WM_USER + 21)
#else
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define CB_ADDSTRING 0x0143
#define CB_GETCOUNT 0x0146
#define CB_GETLBTEXT 0x0148
#define CB_RESETCONTENT 0x014B
#define CB_SHOWDROPDOWN 0x014F
#define CB_SETEXTENDEDUI 0x0155
#endif
#define BN_CLICKED 0
#define EN_CHANGE 0x0300
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define CB_ERR (-1)

// Dialog results and keys.
#define IDOK 1
#define IDCANCEL 2
#define VK_TAB 0x09
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_ESCAPE 0x1B
#define VK_F1 0x70
#define VK_F2 0x71

// Message boxes and beeps.
#define MB_OK 0x00000000
#define MB_ICONERROR 0x00000010
#define MB_ICONQUESTION 0x00000020
#define MB_ICONWARNING 0x00000030
#define MB_ICONINFORMATION 0x00000040

// Hooks.
#define WH_MSGFILTER (-1)
#define MSGF_DIALOGBOX 0
#define MSGF_MESSAGEBOX 1

// Help.
#define HELP_CONTEXT 0x0001
#define HELP_QUIT 0x0002
#define HELP_CONTENTS 0x0003

// Window data.
#define GWL_ID (-12)
#define GWW_ID (-12)

// Cursors.
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_WAIT MAKEINTRESOURCE(32514)

#ifdef __cplusplus
extern "C" {
#endif

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL WINAPI MessageBeep(UINT type);
BOOL WINAPI UnhookWindowsHookEx(HHOOK hook);
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL WINAPI EndDialog(HWND dialog, INT_PTR result);
HWND WINAPI GetDlgItem(HWND dialog, int id);
BOOL WINAPI EnableWindow(HWND window, BOOL enable);
LRESULT WINAPI SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WINAPI SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT WINAPI GetDlgItemInt(HWND dialog, int id, BOOL *translated, BOOL isSigned);
HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name);
HCURSOR WINAPI SetCursor(HCURSOR cursor);
BOOL WINAPI DestroyCursor(HCURSOR cursor);
BOOL WINAPI WinHelpA(HWND window, LPCSTR file, UINT command, ULONG_PTR data);
HWND WINAPI GetParent(HWND window);
BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

#if defined(LINARR_PROFILE16)
HHOOK WINAPI SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, HTASK task);
HTASK WINAPI GetCurrentTask(void);
WORD WINAPI GetWindowWord(HWND window, int index);
FARPROC WINAPI MakeProcInstance(FARPROC proc, HINSTANCE instance);
int WINAPI DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
#else
HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
DWORD WINAPI GetCurrentThreadId(void);
LONG WINAPI GetWindowLongA(HWND window, int index);
INT_PTR WINAPI DialogBoxParamA(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM init);
#endif

#ifdef __cplusplus
}
#endif

// The ANSI names, as the platform maps them.
#define MessageBox MessageBoxA
#define SendDlgItemMessage SendDlgItemMessageA
#define LoadCursor LoadCursorA
#define WinHelp WinHelpA
#define PostMessage PostMessageA
#if !defined(LINARR_PROFILE16)
#define SetWindowsHookEx SetWindowsHookExA
#define GetWindowLong GetWindowLongA
#define DialogBoxParam DialogBoxParamA
#endif

#endif
