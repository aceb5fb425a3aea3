// The extension is linked into the test programs, so each test that stands
// for a fresh load of the library first returns the library's globals to
// their state at load.
#ifndef LINARR_TESTS_SUPPORT_LINKEDLIBRARY_H
#define LINARR_TESTS_SUPPORT_LINKEDLIBRARY_H

#include <windows.h>

// Sets every global of the extension (the sort state, the ordering's pass
// counter and cursor ring, the dialog's state, the registrations, the hook and
// the module instance) back to zero, as a freshly loaded library has them.
void ForgetLibraryState();

// Loads the linked extension afresh: forgets its globals, registers its
// resources as the stand-in's module and runs the profile's library entry.
// Returns the module's instance. _init is the caller's to call.
HINSTANCE LoadLinkedLibrary();

#endif
