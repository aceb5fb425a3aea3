// The main window the stand-in host reports, shared by the host editor and
// the Windows stand-in.
#ifndef LINARR_PLATFORM_MAINWINDOW_H
#define LINARR_PLATFORM_MAINWINDOW_H

#include <cstdint>

namespace standin {

// The number the stand-in host answers HostMainWindow with. Natively it is a
// window of the stand-in platform; on Windows the recorders take it for the
// process's own main window, which owns the dialog.
constexpr uint32_t kHostMainWindow = 1;

}  // namespace standin

#endif
