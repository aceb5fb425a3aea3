// The engine's ownerless message box. It has no owner window, so the dialog
// under it stays usable (the dialog guards its commands while it is open).
#include "sortmessage.h"

#include <windows.h>

void ShowSortMessage(const char *text) { MessageBox(0, text, "Vesk Sort", MB_OK); }
