// The resource script as the native stand-in reads it: the dialog templates
// and the resource files of Linarr's script, with the files it includes.
// The same reader serves the stand-in at run time (dialog templates, read
// from what a module carries) and tools/resembed at build time (the files the
// script names and includes, to embed them).
#ifndef LINARR_PLATFORM_RESOURCESCRIPT_H
#define LINARR_PLATFORM_RESOURCESCRIPT_H

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

// One control of a dialog template, as the resource script gives it.
struct ControlTemplate {
  std::string className;  // "EDIT", "BUTTON", "COMBOBOX", "STATIC"
  int id = 0;
  std::string text;
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  uint32_t style = 0;                       // every style bit, WS_CHILD and WS_VISIBLE included
};

// A dialog template, as the resource script gives it.
struct DialogTemplate {
  uint32_t style = 0;
  int x = 0, y = 0, width = 0, height = 0;
  std::string caption;
  std::string fontName;
  int fontSize = 0;
  std::vector<ControlTemplate> controls;  // in template order, which is the tab order
};

// A statement "ID CURSOR "FILE"" or "ID BITMAP "FILE"" of the script.
struct ResourceFileStatement {
  std::string type;  // "CURSOR" or "BITMAP"
  int id = 0;
  std::string file;  // as the script spells it
};

// Everything the reader takes from a script.
struct ResourceScript {
  std::map<int, DialogTemplate> dialogs;
  std::vector<ResourceFileStatement> files;  // in script order
};

// Gives the text of a file that the script includes, by the name its
// #include "NAME" spells; nothing when there is no such file.
using IncludeReader = std::function<std::optional<std::string>(const std::string &name)>;

// The texts of the files a script includes, by name.
using IncludedFiles = std::map<std::string, std::string>;

// Reads a whole resource script, asking `reader` for each file it includes.
// Throws std::runtime_error naming the file and line when the script cannot
// be read.
ResourceScript ParseResourceScript(const std::string &script, const IncludeReader &reader);

// Parses dialog `id` out of a resource script whose included files are
// `includes`. Returns nothing when the script has no such dialog; throws
// std::runtime_error naming the file and line when the script cannot be read.
std::optional<DialogTemplate> ParseDialogTemplate(const std::string &script, int id,
                                                  const IncludedFiles &includes = {});

// Window and control style bits the templates use.
constexpr uint32_t kWsPopup = 0x80000000u, kWsChild = 0x40000000u, kWsVisible = 0x10000000u,
                   kWsDisabled = 0x08000000u, kWsCaption = 0x00C00000u, kWsBorder = 0x00800000u,
                   kWsVscroll = 0x00200000u, kWsSysmenu = 0x00080000u, kWsGroup = 0x00020000u,
                   kWsTabstop = 0x00010000u;
constexpr uint32_t kDsSetfont = 0x40u, kDsModalframe = 0x80u;
constexpr uint32_t kBsPushbutton = 0x0u, kBsDefpushbutton = 0x1u, kBsAutocheckbox = 0x3u,
                   kBsAutoradiobutton = 0x9u, kBsGroupbox = 0x7u, kBsTypeMask = 0xFu;
constexpr uint32_t kEsAutohscroll = 0x80u;
constexpr uint32_t kCbsDropdownlist = 0x3u, kCbsAutohscroll = 0x40u, kCbsSort = 0x100u;
constexpr uint32_t kSsLeft = 0x0u, kSsBlackframe = 0x7u;

}  // namespace standin

#endif
