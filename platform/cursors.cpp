// Cursors: the shared system cursors, cursors loaded from a module's cursor
// resources, the cursor on screen, and their transcript lines.
//
// Each LoadCursor of a module cursor gives a new handle, which DestroyCursor
// releases once. Using a released handle, releasing it twice, releasing a
// system cursor or the cursor on screen all fail loudly.
#include "platformstate.h"

namespace standin::detail {

namespace {

// The system cursors the stand-in knows, by their IDC_ value.
constexpr int kArrowId = 32512, kWaitId = 32514;

// Sizes within a .cur file: the directory header, one directory entry and
// the bitmap header every image starts with.
constexpr size_t kCursorDirSize = 6, kCursorEntrySize = 16, kBitmapHeaderSize = 40;

uint32_t ReadLittle16(const std::vector<uint8_t> &bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8);
}

uint32_t ReadLittle32(const std::vector<uint8_t> &bytes, size_t at) {
  return ReadLittle16(bytes, at) | (ReadLittle16(bytes, at + 2) << 16);
}

// Checks one image of a cursor file: inside the file, a bitmap header whose
// width matches the directory entry, one plane, a known bit depth, and a
// hotspot inside the image. Returns the reason it is bad, or "" when it is fine.
std::string CheckCursorImage(const std::vector<uint8_t> &bytes, size_t entry) {
  uint32_t width = bytes[entry] ? bytes[entry] : 256, hotX = ReadLittle16(bytes, entry + 4),
           hotY = ReadLittle16(bytes, entry + 6), height = bytes[entry + 1] ? bytes[entry + 1] : 256;
  uint32_t size = ReadLittle32(bytes, entry + 8), offset = ReadLittle32(bytes, entry + 12);
  if (offset > bytes.size() || size > bytes.size() - offset || size < kBitmapHeaderSize)
    return "image outside the file";
  if (ReadLittle32(bytes, offset) != kBitmapHeaderSize) return "image without a bitmap header";
  if (ReadLittle32(bytes, offset + 4) != width) return "image width differs from its entry";
  uint32_t planes = ReadLittle16(bytes, offset + 12), depth = ReadLittle16(bytes, offset + 14);
  if (planes != 1 || (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32))
    return "unsupported bitmap format";
  if (hotX >= width || hotY >= height) return "hotspot outside the image";
  return "";
}

// Checks that bytes are a cursor file (.cur). Returns the reason it is not,
// or "" when it is one.
std::string CheckCursorFile(const std::vector<uint8_t> &bytes) {
  if (bytes.size() < kCursorDirSize) return "shorter than a cursor directory";
  if (ReadLittle16(bytes, 0) != 0 || ReadLittle16(bytes, 2) != 2) return "not a cursor directory";
  uint32_t count = ReadLittle16(bytes, 4);
  if (count == 0) return "no images";
  if (bytes.size() < kCursorDirSize + count * kCursorEntrySize) return "directory entries outside the file";
  for (uint32_t i = 0; i < count; i++) {
    std::string problem = CheckCursorImage(bytes, kCursorDirSize + i * kCursorEntrySize);
    if (!problem.empty()) return problem;
  }
  return "";
}

// Creates a cursor handle.
uint32_t NewCursor(State &state, bool system, int resourceId) {
  uint32_t handle = NewHandle();
  state.cursors[handle] = Cursor{system, resourceId, false};
  return handle;
}

// The cursor at a handle, failing loudly for anything else.
Cursor &CursorAt(uint32_t handle, const char *caller) {
  auto found = S().cursors.find(handle);
  if (found == S().cursors.end()) Fail("%s: 0x%X is not a cursor", caller, handle);
  return found->second;
}

// The transcript line for a cursor put on screen.
std::string CursorLine(uint32_t handle) {
  if (handle == 0) return "cursor none";
  if (handle == S().arrowCursor) return "cursor restore";
  if (handle == S().waitCursor) return "cursor wait";
  return "cursor " + std::to_string(S().cursors.at(handle).resourceId);
}

// LoadCursor(null, IDC_...): the shared system cursor.
HCURSOR LoadSystemCursor(uintptr_t id) {
  if (id == kArrowId) return MakeHandle<HCURSOR>(S().arrowCursor);
  if (id == kWaitId) return MakeHandle<HCURSOR>(S().waitCursor);
  Fail("LoadCursor: unknown system cursor %u", static_cast<unsigned>(id));
}

}  // namespace

void CreateSystemCursors(State &state) {
  state.arrowCursor = NewCursor(state, true, kArrowId);
  state.waitCursor = NewCursor(state, true, kWaitId);
  state.currentCursor = state.arrowCursor;
}

}  // namespace standin::detail

using namespace standin;
using namespace standin::detail;

extern "C" {

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
  uintptr_t id = reinterpret_cast<uintptr_t>(name);
  if (id == 0 || id > 0xFFFF) Fail("LoadCursor: the cursor must be named by MAKEINTRESOURCE");
  if (HandleNumber(instance) == 0) return LoadSystemCursor(id);
  const Module &module = ModuleAt(HandleNumber(instance), "LoadCursor");
  auto found = module.resources.cursors.find(static_cast<int>(id));
  if (found == module.resources.cursors.end()) return MakeHandle<HCURSOR>(0);
  std::string problem = CheckCursorFile(found->second);
  if (!problem.empty())
    Fail("LoadCursor: cursor resource %u is not a cursor file: %s", unsigned(id), problem.c_str());
  return MakeHandle<HCURSOR>(NewCursor(S(), false, static_cast<int>(id)));
}

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
  uint32_t handle = HandleNumber(cursor);
  if (handle != 0 && CursorAt(handle, "SetCursor").destroyed)
    Fail("SetCursor: cursor 0x%X (resource %d) was destroyed", handle, S().cursors.at(handle).resourceId);
  uint32_t previous = S().currentCursor;
  S().currentCursor = handle;
  standin::Emit(CursorLine(handle));
  return MakeHandle<HCURSOR>(previous);
}

BOOL WINAPI DestroyCursor(HCURSOR cursor) {
  uint32_t handle = HandleNumber(cursor);
  Cursor &target = CursorAt(handle, "DestroyCursor");
  if (target.system) Fail("DestroyCursor: 0x%X is a shared system cursor", handle);
  if (target.destroyed)
    Fail("DestroyCursor: cursor 0x%X (resource %d) was already destroyed", handle, target.resourceId);
  if (handle == S().currentCursor)
    Fail("DestroyCursor: cursor 0x%X (resource %d) is on screen", handle, target.resourceId);
  target.destroyed = true;
  standin::Emit("cursor destroy " + std::to_string(target.resourceId));
  return TRUE;
}

}  // extern "C"
