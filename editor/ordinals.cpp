// The native ordinal table: the host operations by ordinal, as the extension
// library finds them when the dynamic loader binds it to this process. On
// Windows hostapi.dll exports the same functions by ordinal instead.
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "hostops.h"

namespace editor {

#if defined(_WIN32)

void InstallOrdinalTable() {}

#else

namespace {

// Stands in an ordinal that the host does not provide: calling it stops the
// process, naming the ordinal.
template <int Ordinal>
void MissingOperation() {
  std::fprintf(stderr, "linhost: the extension called host ordinal %d, which the host does not provide\n",
               Ordinal);
  std::abort();
}

// One trap per ordinal.
template <int... Ordinals>
void FillWithTraps(std::integer_sequence<int, Ordinals...>) {
  ((HostOrdinalTable[Ordinals] = &MissingOperation<Ordinals>), ...);
}

// Puts each operation at its ordinal. Assigning to a pointer of the
// operation's Proc type checks each signature.
void FillOperations() {
#define EDITOR_FILL_OPERATION(ordinal, name, result, params)           \
  {                                                                    \
    name##Proc *operation = &EditorOp_##name;                          \
    HostOrdinalTable[ordinal] = reinterpret_cast<HostProc>(operation); \
  }
  HOST_OPERATIONS(EDITOR_FILL_OPERATION)
#undef EDITOR_FILL_OPERATION
}

// Fills the table before main, so that it is ready even before the first Reset.
struct TableInstaller {
  TableInstaller() { InstallOrdinalTable(); }
} tableInstaller;

}  // namespace

void InstallOrdinalTable() {
  FillWithTraps(std::make_integer_sequence<int, HostOrdinalLimit>());
  FillOperations();
}

#endif

}  // namespace editor

#if !defined(_WIN32)
extern "C" HostProc HostOrdinalTable[HostOrdinalLimit];
HostProc HostOrdinalTable[HostOrdinalLimit];
#endif
