// The scenario runner's player, modal driver and time limit, built into the
// unit tests, so that the property sessions are played by the very code that
// plays them in linhost (only the loading of the extension differs: the tests
// hand the runner the extension linked into them, see property_check.h).
// The runner's sources belong to linhost's target, which the unit tests do not
// link, so they are compiled here once more.
#include "../editor/runner/driver.cpp"
#include "../editor/runner/play.cpp"
#include "../editor/runner/watchdog.cpp"
