// The library shell's exports and globals: the entry, _init, _UnInitSort,
// TestEntryPoint and the Sort command. The dialog's exports, and how an
// export gets its profile's name, are in dialog/dialogexports.h.
#ifndef LINARR_LIBRARY_EXPORTS_H
#define LINARR_LIBRARY_EXPORTS_H

#include <windows.h>

#include "../dialog/dialogexports.h"
#include "../host/widths.h"

extern "C" {

// Publishes the Sort command and registers the event handler; called once by
// the host after loading.
void _init(void) LINARR_EXPORT("_init", "_INIT");

// The Sort command: runs the Sort Options dialog once.
void Sort(void) LINARR_EXPORT("Sort", "SORT");

// Host event handler; withdraws the registrations when this library unloads.
// Always returns 0.
HostLong _UnInitSort(HostLong event, char *text) LINARR_EXPORT("_UnInitSort", "_UNINITSORT");

// Does nothing.
void TestEntryPoint(void) LINARR_EXPORT("TestEntryPoint", "TESTENTRYPOINT");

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

// Handle of the event 1063 registration, 0 when it failed. Set by _init, read
// by _UnInitSort.
extern HostHandle Registration1063;
// Handle of the event 1043 registration, 0 when it failed or was never tried.
extern HostHandle Registration1043;

#endif
