// The stand-in's reader of resource scripts: the statements it reads, the
// files it includes with their guards, the style bits it adds as windres
// does, and the errors that name their file and line; and the reader of the
// resources compiled into a module.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/resources.h"

namespace {

using namespace standin;

// Parses dialog 1 of a script that must hold it.
DialogTemplate ParseOne(const std::string &script) {
  // ParseDialogTemplate gives an empty optional when the script has no dialog 1 and throws when
  // the script cannot be read. An ASSERT needs a void function, so a missing dialog is recorded
  // with EXPECT and a default template is returned. A caller must therefore check the number of
  // controls before it indexes them.
  std::optional<DialogTemplate> dialog = ParseDialogTemplate(script, 1);
  EXPECT_TRUE(dialog.has_value());
  return dialog.value_or(DialogTemplate{});
}

// One script covers the lexical rules together, and each expectation below picks out one of them.
// Backslashes are doubled in the C++ literal so that the escapes reach the reader undecoded.
TEST(ResourceParser, ReadsDefinesExpressionsStringsAndComments) {
  DialogTemplate dialog = ParseOne(
      "#define A 0x10L\n"
      "#  define UNUSED 0\n"
      "#define B (A | 0x20)\n"
      "/* a comment\n   over two lines */\n"
      "#define ID_FIELD 1000\n"
      "1 DIALOG 1, 2, 30, 40  // trailing comment\n"
      "STYLE B | 0x80000000\n"
      "CAPTION \"say \"\"hi\"\"\"\n"
      "BEGIN\n"
      "  CONTROL \"a\\tb\\\\c\\x41\\101\\n\", ID_FIELD, \"edit\", A, -5, 6, 7, 8\n"
      "  CONTROL \"\", -1, Static, 0, 0, 0, 1, 1, 0\n"
      "  CONTROL \"x\", 2, \"MyClass\", 0, 0, 0, 1, 1\n"
      "END\n");
  // A is 0x10, so B is 0x10 | 0x20 = 0x30. STYLE adds 0x80000000 to that, and the CAPTION line
  // brings in kWsCaption.
  EXPECT_EQ(dialog.style, 0x80000030u | kWsCaption);
  EXPECT_EQ(dialog.x, 1);
  EXPECT_EQ(dialog.height, 40);
  // Within a quoted string, two double quotes in a row stand for one.
  EXPECT_EQ(dialog.caption, "say \"hi\"");
  ASSERT_EQ(dialog.controls.size(), 3u);
  // The script spells this a\tb\\c\x41\101\n. The hexadecimal 41 and the octal 101 are both 65,
  // the letter A, hence the two A's.
  EXPECT_EQ(dialog.controls[0].text, "a\tb\\cAA\n");
  EXPECT_EQ(dialog.controls[0].id, 1000);
  // Known window classes come back in upper case whether the script quotes them ("edit") or not
  // (Static). A quoted name that is not one of them, such as MyClass, keeps its own case.
  EXPECT_EQ(dialog.controls[0].className, "EDIT");
  EXPECT_EQ(dialog.controls[0].x, -5);
  EXPECT_EQ(dialog.controls[1].id, -1);
  EXPECT_EQ(dialog.controls[1].className, "STATIC");
  EXPECT_EQ(dialog.controls[2].className, "MyClass");
}

// Style bits the resource compiler adds: a dialog without STYLE is a popup
// with a border and a system menu; CAPTION and FONT add their bits; every
// control is a visible child.
TEST(ResourceParser, AddsTheStyleBitsWindresAdds) {
  // The options stand between the DIALOG line and BEGIN. The third and fourth cases hold the same
  // two statements in opposite order, so a STYLE read after CAPTION must not wipe out the bits
  // CAPTION added.
  struct Case {
    const char *options;
    uint32_t style;
  } cases[] = {
      {"", kWsPopup | kWsBorder | kWsSysmenu},
      {"STYLE 0x80000000\n", kWsPopup},
      {"STYLE 0x80000000\nCAPTION \"x\"\n", kWsPopup | kWsCaption},
      {"CAPTION \"x\"\nSTYLE 0x80000000\n", kWsPopup | kWsCaption},
      {"STYLE 0x80000000\nFONT 8, \"Arial\"\n", kWsPopup | kDsSetfont},
  };
  for (const Case &c : cases) {
    // The control is written with style 0, so every bit found in it afterwards was added by the
    // reader.
    std::string script = std::string("1 DIALOG 0, 0, 10, 10\n") + c.options +
                         "BEGIN\n CONTROL \"\", 5, \"BUTTON\", 0, 0, 0, 1, 1\nEND\n";
    DialogTemplate dialog = ParseOne(script);
    EXPECT_EQ(dialog.style, c.style) << c.options;
    ASSERT_EQ(dialog.controls.size(), 1u);
    EXPECT_EQ(dialog.controls[0].style, kWsChild | kWsVisible);
  }
}

// DIALOGEX allows a fifth number after the size, and its FONT takes three more values after the
// face name. The reader must get past these to reach the controls. Braces stand in for BEGIN and
// END, and the control's own style 1 is kBsDefpushbutton.
TEST(ResourceParser, ReadsDialogExAndBraces) {
  DialogTemplate dialog = ParseOne(
      "1 DIALOGEX 0, 0, 10, 10, 77\n"
      "FONT 8, \"MS Shell Dlg\", 400, 0, 1\n"
      "{\n CONTROL \"ok\", 1, BUTTON, 1, 0, 0, 1, 1\n}\n");
  EXPECT_EQ(dialog.fontSize, 8);
  EXPECT_EQ(dialog.fontName, "MS Shell Dlg");
  ASSERT_EQ(dialog.controls.size(), 1u);
  EXPECT_EQ(dialog.controls[0].style, kWsChild | kWsVisible | kBsDefpushbutton);
}

// The header of ids, as the script and the code both include it: its guard
// keeps a second #include from reading it again (the dialog in it would be
// defined twice), and it may include a file of its own.
TEST(ResourceParser, ReadsIncludedFilesOnceBehindTheirGuard) {
  // Included files are looked up by name in this map. The guard around NESTED sits inside the
  // guard of ids.h, so the reader has to pair each #endif with its own #ifndef. When the second
  // #include skips the body, taking the inner #endif for the outer one would resume reading too
  // early and define ID_FIELD again.
  const IncludedFiles includes = {
      {"ids.h",
       "#ifndef IDS_H\n#define IDS_H\n"
       "#ifndef NESTED\n#define NESTED 3\n#endif\n"
       "#define ID_FIELD 1010\n#include \"dialog.h\"\n"
       "2 DIALOG 0, 0, 5, 5\nBEGIN\nEND\n"
       "#endif\n"},
      {"dialog.h", "#define ID_DIALOG 1 // the one dialog\n"},
  };
  const std::string script =
      "#include \"ids.h\"\n"
      "#include \"ids.h\"\n"
      "ID_DIALOG DIALOG 0, 0, 10, NESTED\nBEGIN\n  CONTROL \"\", ID_FIELD, \"EDIT\", 0, 0, 0, 1, 1\nEND\n";
  std::optional<DialogTemplate> dialog = ParseDialogTemplate(script, 1, includes);
  ASSERT_TRUE(dialog.has_value());
  // NESTED comes from the inner guarded block, and the dialog's own id comes from dialog.h, two
  // levels of #include down.
  EXPECT_EQ(dialog->height, 3);
  ASSERT_EQ(dialog->controls.size(), 1u);
  EXPECT_EQ(dialog->controls[0].id, 1010);
  EXPECT_TRUE(ParseDialogTemplate(script, 2, includes).has_value()) << "the header's own dialog, read once";
  // Without the guard the second #include reads the dialog again.
  IncludedFiles unguarded = includes;
  // Only the entry for ids.h is replaced in the copy, so dialog.h can still be found and the error
  // cannot come from a missing file.
  unguarded["ids.h"] = "#define ID_FIELD 1010\n#include \"dialog.h\"\n2 DIALOG 0, 0, 5, 5\nBEGIN\nEND\n";
  EXPECT_THROW(ParseDialogTemplate(script, 1, unguarded), std::runtime_error);
}

// An error inside an included file names that file and its own line.
TEST(ResourceParser, ErrorsInIncludedFilesNameTheFile) {
  // Each ids.h is included from a script that wraps the #include in its own #ifndef G. A guard has
  // to open and close within one file: the script's #endif must not close an #ifndef left open in
  // ids.h, nor may an #endif in ids.h close the script's. In the two-file loop ids.h takes the odd
  // levels and other.h the even ones, so the ninth level is asked for by other.h at level 8, which
  // is the file named.
  struct Case {
    IncludedFiles includes;
    const char *message;
  } cases[] = {
      {{{"ids.h", "#define A 1\n\n#define B UNKNOWN\n"}}, "ids.h line 3: unknown name UNKNOWN"},
      {{{"ids.h", "#include \"ids.h\"\n"}}, "ids.h line 1: #include \"ids.h\" nests deeper than 8 files"},
      {{{"ids.h", "#include \"other.h\"\n"}, {"other.h", "#include \"ids.h\"\n"}},
       "other.h line 1: #include \"ids.h\" nests deeper than 8 files"},
      {{{"ids.h", "#ifndef G\n#define G\n"}}, "ids.h line 1: #ifndef G is not closed by #endif"},
      {{{"ids.h", "#endif\n"}}, "ids.h line 1: #endif without #ifndef"},
      {{{"ids.h", "1 DIALOG 0, 0, 1, 1\n"}}, "ids.h line 1: expected BEGIN, found end of ids.h"},
  };
  for (const Case &c : cases) {
    try {
      ParseDialogTemplate("#ifndef G\n#include \"ids.h\"\n#endif\n", 1, c.includes);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::runtime_error &error) {
      // Searching backwards from position 0 can match only at the very start, so this tests for a
      // prefix and leaves the rest of the message free.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << "error: " << error.what();
    }
  }
}

TEST(ResourceParser, ListsTheResourceFilesTheScriptNames) {
  ResourceScript script = ParseResourceScript(
      "#define IDC_FIRST 103\nIDC_FIRST CURSOR \"cards103.cur\"\n1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n"
      "102 BITMAP \"tray.bmp\"\n104 CURSOR \"cards104.cur\"\n",
      nullptr);
  // Cursors and bitmaps share one list in script order, while dialogs are kept apart by id. The
  // first id is written as a #define, so names must be resolved there too.
  ASSERT_EQ(script.files.size(), 3u);
  EXPECT_EQ(script.files[0].type, "CURSOR");
  EXPECT_EQ(script.files[0].id, 103);
  EXPECT_EQ(script.files[0].file, "cards103.cur");
  EXPECT_EQ(script.files[1].type, "BITMAP");
  EXPECT_EQ(script.files[1].id, 102);
  EXPECT_EQ(script.files[2].file, "cards104.cur");
  EXPECT_EQ(script.dialogs.count(1), 1u);
}

TEST(ResourceParser, FindsTheDialogAmongOtherResources) {
  const std::string script =
      "7 CURSOR \"a.cur\"\n"
      "1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n"
      "2 DIALOG 0, 0, 20, 20\nBEGIN\nEND\n"
      "8 BITMAP \"b.bmp\"\n";
  ASSERT_TRUE(ParseDialogTemplate(script, 2).has_value());
  EXPECT_EQ(ParseDialogTemplate(script, 2)->width, 20);
  EXPECT_FALSE(ParseDialogTemplate(script, 3).has_value());
  // Resource 7 exists, but ids are looked up among dialogs only, so the result is empty and
  // nothing is thrown.
  EXPECT_FALSE(ParseDialogTemplate(script, 7).has_value()) << "a cursor is no dialog";
}

// A script that cannot be read throws, naming the line at fault.
TEST(ResourceParser, ErrorsNameTheirLine) {
  // The line named depends on the error. An unclosed #ifndef or comment is reported where it
  // opened, a duplicate at its second definition, and a dialog cut short at the last line reached.
  // In the case where A is already defined, the incomplete DIALOG lies in skipped text, so only
  // the open #ifndef is reported.
  struct Case {
    const char *script;
    const char *message;  // the start of the exception's text
  } cases[] = {
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n CONTROL \"\", UNKNOWN, \"EDIT\", 0, 0, 0, 1, 1\nEND\n",
       "resource script line 3: unknown name UNKNOWN"},
      {"\n1 DIALOG 0, 0, 1, 1\nCAPTION \"open\nBEGIN\nEND\n", "resource script line 3: string is not closed"},
      {"1 DIALOG 0, 0, 1 1\nBEGIN\nEND\n", "resource script line 1: expected ','"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n PUSHBUTTON \"x\", 1, 0, 0, 1, 1\nEND\n",
       "resource script line 3: expected CONTROL or END"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n",
       "resource script line 2: expected CONTROL or END, found end of script"},
      {"#include <windows.h>\n", "resource script line 1: #include <...> names a system header"},
      {"#include\n", "resource script line 1: #include needs one file name in double quotes"},
      {"#include \"ids.h\" 5\n", "resource script line 1: #include needs one file name in double quotes"},
      {"\n#include \"missing.h\"\n", "resource script line 2: cannot find the included file \"missing.h\""},
      {"#define\n", "resource script line 1: #define needs a name"},
      {"#define X\n1 DIALOG X, 0, 1, 1\n", "resource script line 2: X is defined without a value"},
      {"#defined X 1\n",
       "resource script line 1: only #define, #include, #ifndef and #endif are read here, found #defined"},
      {"#define X 1\n#define X 2\n", "resource script line 2: X is defined twice"},
      {"#define X\n#define X 1\n", "resource script line 2: X is defined twice"},
      {"#ifndef\n", "resource script line 1: #ifndef needs one name"},
      {"\n#ifndef A\n#define A\n", "resource script line 2: #ifndef A is not closed by #endif"},
      {"#define A\n#ifndef A\n1 DIALOG\n", "resource script line 2: #ifndef A is not closed by #endif"},
      {"#endif\n", "resource script line 1: #endif without #ifndef"},
      {"#ifndef A\n#endif A\n", "resource script line 2: #endif takes nothing after it"},
      {"7 CURSOR \"a.cur\"\n7 CURSOR \"b.cur\"\n", "resource script line 2: CURSOR 7 is defined twice"},
      {"1 MENU\n", "resource script line 1: expected DIALOG, DIALOGEX, CURSOR or BITMAP"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n1 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n",
       "resource script line 4: dialog 1 is defined twice"},
      {"1 DIALOG 0, 0, 40000, 1\nBEGIN\nEND\n", "resource script line 1: width out of range"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n CONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1, 1, 0x200\nEND\n",
       "resource script line 3: extended control styles"},
      {"1 DIALOG 0, 0, 1, 1\nBEGIN\n CONTROL \"\", 1, WIDGET, 0, 0, 0, 1, 1\nEND\n",
       "resource script line 3: unknown window class WIDGET"},
      {"/* never closed\n", "resource script line 1: comment is not closed"},
      {"1 DIALOG 0, 0, 1, 1\nCAPTION \"\\q\"\n", "resource script line 2: unknown escape \\q"},
      {"1 DIALOG 0x, 0, 1, 1\n", "resource script line 1: number without digits"},
      {"1 DIALOG 12ab, 0, 1, 1\n", "resource script line 1: bad "},
      {"1 DIALOG 0, 0, 1, 1 #define\n", "resource script line 1: '#' in the middle of a line"},
  };
  for (const Case &c : cases) {
    try {
      // Several of these scripts hold no dialog 1 at all. They must still throw, because the
      // script is read in full before the lookup could return empty.
      ParseDialogTemplate(c.script, 1);
      ADD_FAILURE() << "no error for:\n" << c.script;
    } catch (const std::runtime_error &error) {
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << "script:\n"
                                                                   << c.script << "error: " << error.what();
    }
  }
}

// Returns a file's bytes.
std::vector<uint8_t> FileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened fails the test here, yet the function goes on and returns an
  // empty vector.
  EXPECT_TRUE(in) << "cannot open " << path;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(ModuleResources, ProgramCarriesTheGeneratedCursorsAndBitmap) {
  ModuleResources resources;
  std::string error;
  // A null module stands for the running program, which has the resources linked into it.
  ASSERT_TRUE(ReadModuleResources(nullptr, resources, error)) << error;
  const std::string dir = LINARR_RESOURCE_DIR;
  // The exact count together with the check of ids 103 to 107 rules out any further cursor. Each
  // one must equal its whole .cur file, directory header included.
  ASSERT_EQ(resources.cursors.size(), 5u);
  for (int id = 103; id <= 107; id++) {
    ASSERT_TRUE(resources.cursors.count(id)) << id;
    EXPECT_EQ(resources.cursors.at(id), FileBytes(dir + "/cards" + std::to_string(id) + ".cur")) << id;
  }
  ASSERT_EQ(resources.bitmaps.size(), 1u);
  ASSERT_TRUE(resources.bitmaps.count(102));
  EXPECT_EQ(resources.bitmaps.at(102), FileBytes(dir + "/cardtray.bmp"));
}

TEST(ModuleResources, LibraryWithoutResourcesIsRefused) {
  // The C math library serves as a module that carries no resources. The program itself does carry
  // them, so a reader that looked beyond the given handle would wrongly succeed.
  void *library = dlopen("libm.so.6", RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(library, nullptr) << dlerror();
  ModuleResources resources;
  // This marker shows whether a refused read leaves the caller's script text untouched.
  resources.script = "left alone";
  std::string error;
  // From here on the checks are EXPECTs, so a failing one still lets the test reach dlclose.
  EXPECT_FALSE(ReadModuleResources(library, resources, error));
  EXPECT_NE(error.find("no resources"), std::string::npos) << error;
  EXPECT_EQ(resources.script, "left alone");
  dlclose(library);
}

}  // namespace
