// The dialog's two exported functions, and how an export gets its name.
//
// The host finds _init, Sort and _UnInitSort by name (library/exports.h);
// SortDlgProc and FilterFunc go to the system by address. On Windows the
// export names and ordinals come from the module definition file. Natively
// the ELF loader reserves the name _init for itself, so every export travels
// under a symbol with the prefix "linarr.export." and the export name of the
// profile (upper case in the 16-bit profile); the stand-in's GetProcAddress
// adds the prefix.
#ifndef LINARR_DIALOG_DIALOGEXPORTS_H
#define LINARR_DIALOG_DIALOGEXPORTS_H

#include <windows.h>

#if defined(_WIN32)
#define LINARR_EXPORT(name32, name16)
#elif defined(LINARR_PROFILE16)
#define LINARR_EXPORT(name32, name16) __asm__("linarr.export." name16) __attribute__((visibility("default")))
#else
#define LINARR_EXPORT(name32, name16) __asm__("linarr.export." name32) __attribute__((visibility("default")))
#endif

extern "C" {

// Dialog procedure of the Sort Options dialog.
BOOL CALLBACK SortDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    LINARR_EXPORT("SortDlgProc", "SORTDLGPROC");

// The F1 message-filter hook procedure.
LRESULT CALLBACK FilterFunc(int code, WPARAM wParam, LPARAM lParam) LINARR_EXPORT("FilterFunc", "FILTERFUNC");
}

#endif
