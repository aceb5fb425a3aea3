// Registration with the host at load, and withdrawal when the host unloads
// this library.
#include <string.h>

#include "../host/hostapi.h"
#include "exports.h"

// The second event the handler is registered for; it has no effect.
#define EVENT_SECOND 1043
// The name event 1063 carries, once upper-cased, when this library is the one
// being unloaded.
#define LIBRARY_FILE_NAME "LINARR.DLL"

// Publishes Sort and the handler, then registers the handler for both events.
void _init(void) {
  HostExportFunction("Sort");
  HostExportFunction("long _UnInitSort long long");
  Registration1063 = HostRegisterEventHandler(HOST_EVENT_UNLOAD, 0, "_UnInitSort");
  if (Registration1063 == 0) {
    MessageBox(0, "Sort was unable to install properly!", "Error!", MB_ICONERROR);
    return;
  }
  Registration1043 = HostRegisterEventHandler(EVENT_SECOND, 0, "_UnInitSort");
}

// Upper-cases the letters a to z of text in place; other bytes stay.
static void UpperCaseAscii(char *text) {
  for (; *text != '\0'; text++) {
    if (*text >= 'a' && *text <= 'z') *text = (char)(*text - 'a' + 'A');
  }
}

// For event 1063, upper-cases the host's text and, when it names this
// library, withdraws both registrations. Returns 0 for every event.
HostLong _UnInitSort(HostLong event, char *text) {
  if (event != HOST_EVENT_UNLOAD) return 0;
  UpperCaseAscii(text);
  if (strstr(text, LIBRARY_FILE_NAME) != NULL) {
    HostShowMessage("Sort Unloaded!");
    HostUnregisterEventHandler(Registration1043);
    HostUnregisterEventHandler(Registration1063);
  }
  return 0;
}

// Does nothing; exported for the host's own checks.
void TestEntryPoint(void) {}
