// The two ownerless message boxes the sort shows.
#include "messages.h"

#include <windows.h>

void ShowSortMessage(const char *text) { MessageBox(0, text, "Vesk Sort", MB_OK); }

void ShowSortError(const char *text) { MessageBox(0, text, "Vesk Sort Error!", MB_OK | MB_ICONERROR); }
