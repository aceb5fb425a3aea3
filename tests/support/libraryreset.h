// The extension is linked into the test programs, so each test that stands
// for a fresh load of the library first returns the library's globals to
// their state at load.
#ifndef LINARR_TESTS_SUPPORT_LIBRARYRESET_H
#define LINARR_TESTS_SUPPORT_LIBRARYRESET_H

// Sets every global of the extension (the sort state, the ordering's pass
// counter and cursor ring, the dialog's state, the registrations, the hook and
// the module instance) back to zero, as a freshly loaded library has them.
void ForgetLibraryState();

#endif
