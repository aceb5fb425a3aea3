// Prints the resources a Windows module carries, as the Windows loader reads
// them, in a plain text form that tests compare with an expected file.
//
//   resource_dump.exe MODULE
//
// Lines, in this order:
//   resource TYPE ID          every resource (types by name: DIALOG, CURSOR,
//                             GROUP_CURSOR, BITMAP, STRING, VERSION ... or their
//                             number), sorted; CURSOR images are left out (their
//                             ids are the compiler's), their groups are listed
//   dialog ID ...             each dialog template decoded: styles, place, size,
//   control N CLASS ...       font, caption, then each control in template order
//   cursor ID WxH hotspot X Y each cursor group loaded with LoadImage
//   bitmap ID WxH BPPbpp      each bitmap loaded with LoadImage
// Exits 1 with a reason on stderr when the module cannot be read.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// A resource: its type and its id (names are not used by Linarr).
struct ResourceKey {
  int type;
  int id;
  bool operator<(const ResourceKey &other) const {
    return std::make_pair(type, id) < std::make_pair(other.type, other.id);
  }
};

[[noreturn]] void Die(const std::string &reason) {
  std::fprintf(stderr, "resource_dump: %s\n", reason.c_str());
  std::exit(1);
}

// The name of a standard resource type, or its number.
std::string TypeName(int type) {
  switch (type) {
    case 1:
      return "CURSOR";
    case 2:
      return "BITMAP";
    case 3:
      return "ICON";
    case 4:
      return "MENU";
    case 5:
      return "DIALOG";
    case 6:
      return "STRING";
    case 9:
      return "ACCELERATOR";
    case 10:
      return "RCDATA";
    case 12:
      return "GROUP_CURSOR";
    case 14:
      return "GROUP_ICON";
    case 16:
      return "VERSION";
    case 24:
      return "MANIFEST";
  }
  return std::to_string(type);
}

// Collects every resource of one type; named resources fail loudly.
BOOL CALLBACK CollectName(HMODULE, LPCSTR type, LPSTR name, LONG_PTR list) {
  if (!IS_INTRESOURCE(name)) Die(std::string("a resource with a name instead of an id: ") + name);
  auto *keys = reinterpret_cast<std::vector<ResourceKey> *>(list);
  keys->push_back({static_cast<int>(reinterpret_cast<uintptr_t>(type)),
                   static_cast<int>(reinterpret_cast<uintptr_t>(name))});
  return TRUE;
}

// Collects every resource type, and each type's resources.
BOOL CALLBACK CollectType(HMODULE module, LPSTR type, LONG_PTR list) {
  if (!IS_INTRESOURCE(type)) Die(std::string("a resource type with a name: ") + type);
  EnumResourceNamesA(module, type, CollectName, list);
  return TRUE;
}

// Returns text with C escapes, in double quotes.
std::string Quote(const std::string &text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", c);
      out += escape;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// Reads a dialog template's fields in order, WORD by WORD.
class TemplateReader {
 public:
  TemplateReader(const uint8_t *data, size_t size) : data_(data), size_(size) {}

  uint16_t Word() {
    if (at_ + 2 > size_) Die("dialog template ends early");
    uint16_t value = static_cast<uint16_t>(data_[at_] | (data_[at_ + 1] << 8));
    at_ += 2;
    return value;
  }
  uint32_t Dword() {
    uint32_t low = Word();
    return low | (static_cast<uint32_t>(Word()) << 16);
  }
  // A text of WCHARs up to its NUL, as ANSI (the templates hold ASCII).
  std::string Text() {
    std::string text;
    for (uint16_t c = Word(); c != 0; c = Word()) {
      if (c > 0x7f) Die("a non-ASCII character in a dialog template");
      text += static_cast<char>(c);
    }
    return text;
  }
  // A menu, class or control text field: none, an ordinal "#N", or a text.
  std::string SzOrOrdinal(bool *isOrdinal = nullptr, uint16_t *ordinal = nullptr) {
    uint16_t first = Word();
    if (isOrdinal) *isOrdinal = false;
    if (first == 0x0000) return "";
    if (first == 0xFFFF) {
      uint16_t value = Word();
      if (isOrdinal) *isOrdinal = true;
      if (ordinal) *ordinal = value;
      return "#" + std::to_string(value);
    }
    at_ -= 2;
    return Text();
  }
  void AlignDword() { at_ = (at_ + 3) & ~size_t(3); }
  void Skip(size_t bytes) { at_ += bytes; }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t at_ = 0;
};

// The name of a predefined control class by its atom, as a resource script names it.
std::string ClassName(TemplateReader &reader) {
  bool isOrdinal = false;
  uint16_t atom = 0;
  std::string name = reader.SzOrOrdinal(&isOrdinal, &atom);
  if (isOrdinal) {
    switch (atom) {
      case 0x80:
        return "BUTTON";
      case 0x81:
        return "EDIT";
      case 0x82:
        return "STATIC";
      case 0x83:
        return "LISTBOX";
      case 0x84:
        return "SCROLLBAR";
      case 0x85:
        return "COMBOBOX";
    }
    return name;
  }
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return static_cast<char>(toupper(c)); });
  return name;
}

// Prints one control of a DLGTEMPLATE or DLGTEMPLATEEX.
void DumpControl(TemplateReader &reader, bool extended, int number) {
  reader.AlignDword();
  uint32_t style, exStyle;
  int id;
  if (extended) {
    reader.Dword();  // help id
    exStyle = reader.Dword();
    style = reader.Dword();
  } else {
    style = reader.Dword();
    exStyle = reader.Dword();
  }
  int16_t x = static_cast<int16_t>(reader.Word()), y = static_cast<int16_t>(reader.Word());
  int16_t cx = static_cast<int16_t>(reader.Word()), cy = static_cast<int16_t>(reader.Word());
  if (extended)
    id = static_cast<int32_t>(reader.Dword());
  else
    id = static_cast<int16_t>(reader.Word());
  if (!extended && id == 0xFFFF) id = -1;
  std::string className = ClassName(reader);
  std::string text = reader.SzOrOrdinal();
  uint16_t extra = reader.Word();
  reader.Skip(extra);
  std::printf("control %d %s id %d text %s at %d %d size %d %d style 0x%08X exstyle 0x%X\n", number,
              className.c_str(), id, Quote(text).c_str(), x, y, cx, cy, static_cast<unsigned>(style),
              static_cast<unsigned>(exStyle));
}

// Prints a dialog template and its controls.
void DumpDialog(HMODULE module, int id) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(5));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const uint8_t *data = loaded ? static_cast<const uint8_t *>(LockResource(loaded)) : nullptr;
  if (!data) Die("dialog " + std::to_string(id) + " cannot be loaded");
  TemplateReader reader(data, SizeofResource(module, found));
  bool extended = data[0] == 1 && data[1] == 0 && data[2] == 0xFF && data[3] == 0xFF;
  uint32_t style, exStyle;
  if (extended) {
    reader.Dword();  // version and signature
    reader.Dword();  // help id
    exStyle = reader.Dword();
    style = reader.Dword();
  } else {
    style = reader.Dword();
    exStyle = reader.Dword();
  }
  int count = reader.Word();
  int16_t x = static_cast<int16_t>(reader.Word()), y = static_cast<int16_t>(reader.Word());
  int16_t cx = static_cast<int16_t>(reader.Word()), cy = static_cast<int16_t>(reader.Word());
  std::string menu = reader.SzOrOrdinal();
  std::string windowClass = reader.SzOrOrdinal();
  std::string caption = reader.Text();
  std::string font = "none";
  if (style & DS_SETFONT) {
    int points = reader.Word();
    if (extended) {
      reader.Word();  // weight
      reader.Word();  // italic and character set
    }
    font = std::to_string(points) + " " + Quote(reader.Text());
  }
  std::printf(
      "dialog %d style 0x%08X exstyle 0x%X at %d %d size %d %d menu %s class %s caption %s font %s controls "
      "%d\n",
      id, static_cast<unsigned>(style), static_cast<unsigned>(exStyle), x, y, cx, cy,
      menu.empty() ? "none" : Quote(menu).c_str(), windowClass.empty() ? "none" : Quote(windowClass).c_str(),
      Quote(caption).c_str(), font.c_str(), count);
  for (int i = 1; i <= count; i++) DumpControl(reader, extended, i);
}

// Prints a cursor's size and hotspot as the system loads it.
void DumpCursor(HMODULE module, int id) {
  HCURSOR cursor =
      static_cast<HCURSOR>(LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE));
  if (!cursor) Die("cursor " + std::to_string(id) + " cannot be loaded");
  ICONINFO info{};
  if (!GetIconInfo(cursor, &info)) Die("cursor " + std::to_string(id) + ": no icon information");
  BITMAP mask{};
  GetObjectA(info.hbmMask, sizeof mask, &mask);
  // A two-colour cursor keeps its AND and XOR masks in one bitmap twice as tall.
  int height = info.hbmColor ? mask.bmHeight : mask.bmHeight / 2;
  std::printf("cursor %d %dx%d hotspot %lu %lu\n", id, static_cast<int>(mask.bmWidth), height,
              static_cast<unsigned long>(info.xHotspot), static_cast<unsigned long>(info.yHotspot));
  DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  DestroyCursor(cursor);
}

// Prints a bitmap's size and colour depth as stored in the module.
void DumpBitmap(HMODULE module, int id) {
  HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto *header = loaded ? static_cast<const BITMAPINFOHEADER *>(LockResource(loaded)) : nullptr;
  if (!header) Die("bitmap " + std::to_string(id) + " cannot be loaded");
  std::printf("bitmap %d %ldx%ld %dbpp\n", id, static_cast<long>(header->biWidth),
              static_cast<long>(header->biHeight), header->biBitCount);
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) Die("usage: resource_dump.exe MODULE");
  _setmode(_fileno(stdout), _O_BINARY);  // lines end with "\n" alone
  // Mapped as an image, without running its entry or binding its imports.
  HMODULE module = LoadLibraryExA(argv[1], nullptr, DONT_RESOLVE_DLL_REFERENCES);
  if (!module) Die(std::string("cannot load ") + argv[1] + " (error " + std::to_string(GetLastError()) + ")");
  std::vector<ResourceKey> keys;
  EnumResourceTypesA(module, CollectType, reinterpret_cast<LONG_PTR>(&keys));
  std::sort(keys.begin(), keys.end());
  for (const ResourceKey &key : keys)
    if (key.type != 1) std::printf("resource %s %d\n", TypeName(key.type).c_str(), key.id);
  for (const ResourceKey &key : keys)
    if (key.type == 5) DumpDialog(module, key.id);
  for (const ResourceKey &key : keys)
    if (key.type == 12) DumpCursor(module, key.id);
  for (const ResourceKey &key : keys)
    if (key.type == 2) DumpBitmap(module, key.id);
  std::fflush(stdout);
  return 0;
}
