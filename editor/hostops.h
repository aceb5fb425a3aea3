// The host operations as the stand-in editor provides them.
//
// Every operation of HOST_OPERATIONS is an extern "C" function EditorOp_<Name>
// with exactly the signature <Name>Proc, so that the compiler checks each
// definition against the extension's view of it. Natively they fill
// HostOrdinalTable (ordinals.cpp); on Windows hostapi.dll exports them by
// ordinal.
#ifndef LINARR_EDITOR_HOSTOPS_H
#define LINARR_EDITOR_HOSTOPS_H

#ifndef LINARR_HOST_SIDE
#define LINARR_HOST_SIDE 1
#endif
#include "host/hostapi.h"

#define EDITOR_DECLARE_OPERATION(ordinal, name, result, params) extern "C" result EditorOp_##name params;
HOST_OPERATIONS(EDITOR_DECLARE_OPERATION)
#undef EDITOR_DECLARE_OPERATION

namespace editor {
// Puts every operation into the native ordinal table and a trap into every
// other entry (nothing to do on Windows). Reset calls it.
void InstallOrdinalTable();
}  // namespace editor

#endif
