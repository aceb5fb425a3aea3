// Resources as the native stand-in reads them: the dialog templates of the
// resource script and the cursors a module carries.
#ifndef LINARR_PLATFORM_RESOURCES_H
#define LINARR_PLATFORM_RESOURCES_H

#include <cstdint>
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

// Parses dialog `id` out of a resource script. Returns nothing when the
// script has no such dialog; throws std::runtime_error naming the line when
// the script cannot be read.
std::optional<DialogTemplate> ParseDialogTemplate(const std::string &script, int id);

// The resources one module carries: its resource script and the bytes of
// each cursor (.cur file) and bitmap (.bmp file) by id.
struct ModuleResources {
  std::string script;
  std::map<int, std::vector<uint8_t>> cursors;
  std::map<int, std::vector<uint8_t>> bitmaps;
};

// Reads the resources compiled into a native module (the handle dlopen gave,
// or null for the running program). Returns false with the reason in `error`
// when the module carries none.
bool ReadModuleResources(void *module, ModuleResources &out, std::string &error);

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
