// Dialog templates 101 and 102 as the resource script compiled into the
// program gives them, read back with the stand-in's resource reader and
// compared with the Sort Options dialog's layout, control by control.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace {

using namespace standin;

// The resources carried by this program (through linarr_core).
ModuleResources CarriedResources() {
  ModuleResources resources;
  std::string error;
  EXPECT_TRUE(ReadModuleResources(nullptr, resources, error)) << error;
  return resources;
}

DialogTemplate CarriedDialog(int id) {
  ModuleResources resources = CarriedResources();
  std::optional<DialogTemplate> dialog = ParseDialogTemplate(resources.script, id, resources.includes);
  if (!dialog) ADD_FAILURE() << "the script has no dialog " << id;
  return dialog.value_or(DialogTemplate{});
}

// The kinds of control of the layout, each with its class and type bits.
struct Kind {
  const char *className;
  uint32_t typeBits;
};
const Kind kEdit{"EDIT", 0}, kRadio{"BUTTON", kBsAutoradiobutton}, kCheck{"BUTTON", kBsAutocheckbox},
    kPush{"BUTTON", kBsPushbutton}, kDefault{"BUTTON", kBsDefpushbutton}, kGroupBox{"BUTTON", kBsGroupbox},
    kLabel{"STATIC", kSsLeft}, kFrame{"STATIC", kSsBlackframe}, kCombo{"COMBOBOX", 0};

// One control of template 101: its kind, id, text, place, size and the
// styles beyond WS_CHILD, WS_VISIBLE and its type.
struct ExpectedControl {
  Kind kind;
  int id;
  const char *text;
  int x, y, width, height;
  uint32_t further;
};

constexpr uint32_t kEditStyles = kWsBorder | kWsTabstop | kEsAutohscroll;
constexpr uint32_t kGroupTab = kWsGroup | kWsTabstop;

// Template 101 in template order.
const ExpectedControl kTemplate101[] = {
    {kEdit, 1010, "", 8, 28, 19, 13, kEditStyles},
    {kEdit, 1014, "", 36, 28, 19, 13, kEditStyles},
    {kRadio, 1017, "Ascending", 62, 7, 50, 10, kGroupTab},
    {kRadio, 1018, "Descending", 62, 19, 50, 10, kWsTabstop},
    {kCheck, 1019, "Numeric", 62, 31, 50, 10, kWsTabstop},
    {kEdit, 1005, "", 133, 28, 19, 13, kEditStyles},
    {kEdit, 1006, "", 161, 28, 19, 13, kEditStyles},
    {kRadio, 1007, "Ascending", 187, 7, 50, 10, kGroupTab},
    {kRadio, 1008, "Descending", 187, 19, 50, 10, kWsTabstop},
    {kCheck, 1009, "Numeric", 187, 31, 50, 10, kWsTabstop},
    {kRadio, 1012, "Sort Entire Buffer", 8, 55, 69, 10, kGroupTab},
    {kRadio, 1011, "Sort Selection", 83, 55, 60, 10, kWsTabstop | kWsDisabled},
    {kCheck, 1016, "Create New Buffer", 168, 53, 71, 10, kGroupTab},
    {kPush, 1021, "Prepare Sample", 35, 73, 73, 11, kWsTabstop},
    {kCombo, 1015, "", 2, 85, 243, 150, kCbsDropdownlist | kCbsAutohscroll | kWsVscroll | kWsTabstop},
    {kPush, 1020, "Help", 41, 100, 50, 14, kWsTabstop},
    {kPush, 2, "Cancel", 98, 100, 50, 14, kWsTabstop},
    {kDefault, 1, "Sort", 155, 100, 50, 14, kWsTabstop},
    {kGroupBox, -1, " Sort Key 1: ", 3, 1, 118, 44, 0},
    {kLabel, -1, "Column", 142, 10, 25, 8, kWsGroup},
    {kLabel, -1, "Begin", 133, 18, 20, 8, kWsGroup},
    {kLabel, -1, "End", 163, 18, 14, 8, kWsGroup},
    {kGroupBox, -1, " Sort Key 2: ", 125, 1, 118, 44, 0},
    {kLabel, -1, "Sample:", 2, 76, 30, 8, kWsGroup},
    {kLabel, -1, "Column", 17, 10, 25, 8, kWsGroup},
    {kLabel, -1, "Begin", 8, 18, 20, 8, kWsGroup},
    {kLabel, -1, "End", 38, 18, 14, 8, kWsGroup},
    {kFrame, -1, "", 3, 50, 145, 19, 0},
    {kFrame, -1, "", 161, 50, 82, 30, 0},
    {kCheck, 1023, "Expand Tabs", 168, 66, 71, 10, kWsTabstop},
};

// The ids of the help context table: every control that can take the focus.
const std::set<int> kHelpContextIds = {1,    2,    1020, 1005, 1006, 1007, 1008, 1009, 1010, 1014,
                                       1017, 1018, 1019, 1011, 1012, 1015, 1021, 1016, 1023};

TEST(ResourceTemplate, DialogFrameOfTemplate101) {
  DialogTemplate dialog = CarriedDialog(101);
  EXPECT_EQ(dialog.style, kWsPopup | kWsVisible | kWsCaption | kWsSysmenu | kDsModalframe | kDsSetfont);
  EXPECT_EQ(dialog.style, 0x90C800C0u);  // the same bits as the compiled DLL's template
  EXPECT_EQ(dialog.x, 0);
  EXPECT_EQ(dialog.y, 0);
  EXPECT_EQ(dialog.width, 247);
  EXPECT_EQ(dialog.height, 116);
  EXPECT_EQ(dialog.caption, "Ostrel Sort Options");
  EXPECT_EQ(dialog.fontSize, 9);
  EXPECT_EQ(dialog.fontName, "Arial");
}

TEST(ResourceTemplate, ControlsOfTemplate101InTemplateOrder) {
  DialogTemplate dialog = CarriedDialog(101);
  const size_t count = sizeof kTemplate101 / sizeof kTemplate101[0];
  ASSERT_EQ(dialog.controls.size(), count);
  for (size_t i = 0; i < count; i++) {
    const ExpectedControl &want = kTemplate101[i];
    const ControlTemplate &got = dialog.controls[i];
    SCOPED_TRACE("control #" + std::to_string(i + 1) + " (id " + std::to_string(want.id) + ")");
    EXPECT_EQ(got.className, want.kind.className);
    EXPECT_EQ(got.id, want.id);
    EXPECT_EQ(got.text, want.text);
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_EQ(got.style, kWsChild | kWsVisible | want.kind.typeBits | want.further)
        << std::hex << "got 0x" << got.style;
  }
}

TEST(ResourceTemplate, TabStopsAreExactlyTheHelpContextControls) {
  std::set<int> tabStops;
  for (const ControlTemplate &control : CarriedDialog(101).controls)
    if (control.style & kWsTabstop) {
      EXPECT_TRUE(tabStops.insert(control.id).second) << control.id;
    }
  EXPECT_EQ(tabStops, kHelpContextIds);
}

TEST(ResourceTemplate, RadioButtonsPairUpThroughGroups) {
  // A control with WS_GROUP starts a group that runs to the next one; the
  // dialog manager moves an auto radio button's check within its group.
  std::vector<std::vector<int>> radioGroups;
  bool inGroupWithRadios = false;
  for (const ControlTemplate &control : CarriedDialog(101).controls) {
    bool radio = control.className == "BUTTON" && (control.style & kBsTypeMask) == kBsAutoradiobutton;
    if (control.style & kWsGroup) inGroupWithRadios = false;
    if (!radio) continue;
    if (!inGroupWithRadios) radioGroups.push_back({});
    inGroupWithRadios = true;
    radioGroups.back().push_back(control.id);
  }
  EXPECT_EQ(radioGroups, (std::vector<std::vector<int>>{{1017, 1018}, {1007, 1008}, {1012, 1011}}));
}

TEST(ResourceTemplate, OnlySortSelectionStartsDisabled) {
  for (const ControlTemplate &control : CarriedDialog(101).controls)
    EXPECT_EQ((control.style & kWsDisabled) != 0, control.id == 1011) << control.id;
}

TEST(ResourceTemplate, Template102IsTemplate101TallerWithTheDataDescriptionList) {
  DialogTemplate small = CarriedDialog(101), tall = CarriedDialog(102);
  EXPECT_EQ(tall.style, small.style);
  EXPECT_EQ(tall.caption, small.caption);
  EXPECT_EQ(tall.fontName, small.fontName);
  EXPECT_EQ(tall.width, small.width);
  EXPECT_EQ(tall.height, small.height + 24);

  // Every control of 101 is there with its id, class, text, size and style.
  std::multiset<std::string> smallControls, tallControls;
  auto key = [](const ControlTemplate &c) {
    return c.className + "|" + std::to_string(c.id) + "|" + c.text + "|" + std::to_string(c.width) + "x" +
           std::to_string(c.height) + "|" + std::to_string(c.style);
  };
  for (const ControlTemplate &control : small.controls) smallControls.insert(key(control));
  const ControlTemplate *list = nullptr, *label = nullptr;
  for (const ControlTemplate &control : tall.controls) {
    if (control.id == 1022) list = &control;
    if (control.text == "Describe the data being sorted:") label = &control;
    if (control.id != 1022 && &control != label) tallControls.insert(key(control));
  }
  EXPECT_EQ(tallControls, smallControls);

  ASSERT_TRUE(list && label);
  EXPECT_EQ(list->className, "COMBOBOX");
  EXPECT_EQ(list->style & 0x3u, kCbsDropdownlist);  // a combo box's type: its low two bits
  EXPECT_TRUE(list->style & kWsTabstop);
  EXPECT_EQ(label->className, "STATIC");
  EXPECT_LE(label->y + label->height, list->y) << "the label stands above the list";
  EXPECT_EQ(label->x, list->x);
  // Nothing but a list's dropped-down part reaches past the bottom edge.
  for (const ControlTemplate &control : tall.controls)
    if (control.className != "COMBOBOX") {
      EXPECT_LE(control.y + control.height, tall.height) << control.text;
    }
}

// Returns the text of a file beside the generated resource files.
std::string ResourceCopy(const std::string &name) {
  std::ifstream in(std::string(LINARR_RESOURCE_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "no copy of " << name << " in " << LINARR_RESOURCE_DIR;
  std::ostringstream copy;
  copy << in.rdbuf();
  return copy.str();
}

TEST(ResourceTemplate, CarriedScriptIsTheScriptBesideTheGeneratedFiles) {
  ModuleResources resources = CarriedResources();
  EXPECT_EQ(resources.script, ResourceCopy("linarr.rc"));
  // The script names its ids by the header the code includes, carried with it.
  EXPECT_EQ(resources.includes, (IncludedFiles{{"resourceids.h", ResourceCopy("resourceids.h")}}));
}

}  // namespace
