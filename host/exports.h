// The functions Linarr exports, and the library globals they share.
//
// The host finds _init, Sort and _UnInitSort by name; SortDlgProc and
// FilterFunc go to the system by address. On Windows the export names and
// ordinals come from the module definition file. Natively the ELF loader
// reserves the name _init for itself, so every export travels under a symbol
// with the prefix "linarr.export." and the export name of the profile (upper
// case in the 16-bit profile); the stand-in's GetProcAddress adds the prefix.
#ifndef LINARR_HOST_EXPORTS_H
#define LINARR_HOST_EXPORTS_H

#include <windows.h>

#include "widths.h"

#if defined(_WIN32)
#define LINARR_EXPORT(name32, name16)
#elif defined(LINARR_PROFILE16)
#define LINARR_EXPORT(name32, name16) __asm__("linarr.export." name16) __attribute__((visibility("default")))
#else
#define LINARR_EXPORT(name32, name16) __asm__("linarr.export." name32) __attribute__((visibility("default")))
#endif

extern "C" {

// Publishes the Sort command and registers the event handler; called once by
// the host after loading.
void _init(void) LINARR_EXPORT("_init", "_INIT");

// The Sort command: runs the Sort Options dialog once.
void Sort(void) LINARR_EXPORT("Sort", "SORT");

// Dialog procedure of the Sort Options dialog.
BOOL CALLBACK SortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    LINARR_EXPORT("SortDlgProc", "SORTDLGPROC");

// Host event handler; withdraws the registrations when this library unloads.
// Always returns 0.
HostLong _UnInitSort(HostLong event, char *text) LINARR_EXPORT("_UnInitSort", "_UNINITSORT");

// Does nothing.
void TestEntryPoint(void) LINARR_EXPORT("TestEntryPoint", "TESTENTRYPOINT");

// The F1 message-filter hook procedure.
LRESULT CALLBACK FilterFunc(int code, WPARAM wParam, LPARAM lParam) LINARR_EXPORT("FilterFunc", "FILTERFUNC");

#if defined(LINARR_PROFILE16)
// Start-up routine that the run time's library start-up calls; returns 1.
int LibMain(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine)
    LINARR_EXPORT("LibMain", "LIBMAIN");
// Exit procedure of the 16-bit library; returns 1.
int WEP(int exitType) LINARR_EXPORT("WEP", "WEP");
#else
// Library entry: stores the instance on process attach. Returns TRUE unless
// the run time failed.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) LINARR_EXPORT("DllMain", "DllMain");
#endif
}

// The library's own instance, stored at load; the dialog template, the hook
// and the card cursors come from it. Set by the library entry, read by Sort
// and the dialog.
extern HINSTANCE ModuleInstance;
// Handle of the event 1063 registration, 0 when it failed. Set by _init, read
// by _UnInitSort.
extern HostHandle Registration1063;
// Handle of the event 1043 registration, 0 when it failed or was never tried.
extern HostHandle Registration1043;
// The message-filter hook that Sort installed, null when installing failed.
// Set by Sort, read by FilterFunc.
extern HHOOK HookHandle;

#endif
