// linhost.exe: the Windows scenario runner. The runner, the editor core and
// the Windows stand-in live in hostapi.dll, whose ordinal 1 this program
// imports and calls; see hostentry.cpp.
//
//   linhost.exe [--screenshot FILE] [--real-help] [--library PATH] [--quiet-progress] [--profile] SCENARIO...

// The host's entry point, imported from hostapi.dll by ordinal.
extern "C" __declspec(dllimport) int LinhostMain(int argc, char **argv);

int main(int argc, char **argv) { return LinhostMain(argc, argv); }
