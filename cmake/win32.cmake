# The Windows build (win32 preset): linarr.dll and the stand-in host, built
# with mingw-w64. Filled in with the Windows deliverable.
message(STATUS "win32: nothing to build yet")
