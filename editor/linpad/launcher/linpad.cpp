// linpad.exe: the Linpad editor. Linpad, the editor core and the recording
// of the extension's calls live in hostapi.dll, whose ordinal 2 this program
// imports and calls; see editor/linpad/main.cpp.
//
//   linpad.exe [--extension PATH] [--transcript FILE] [--quiet-progress] [FILE]

// Linpad's entry point, imported from hostapi.dll by ordinal.
extern "C" __declspec(dllimport) int LinpadMain(int argc, char **argv);

int main(int argc, char **argv) { return LinpadMain(argc, argv); }
