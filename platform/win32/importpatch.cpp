// Replacing entries of a loaded module's import address table.
//
// The loader has bound every import when LoadLibrary returns; each call the
// module makes to an imported function goes through its slot in the import
// address table. Writing another address into a slot redirects the module's
// calls, and only that module's.
#include "importpatch.h"

#include <cstring>

#include "win32standin.h"

namespace standin::win32 {

namespace {

// The module's NT headers, failing loudly when it is not a 32-bit PE image.
const IMAGE_NT_HEADERS32 &NtHeaders(HMODULE module) {
  auto base = reinterpret_cast<const BYTE *>(module);
  auto dos = reinterpret_cast<const IMAGE_DOS_HEADER *>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) Fail("module %p is not a PE image", static_cast<void *>(module));
  auto nt = reinterpret_cast<const IMAGE_NT_HEADERS32 *>(base + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC)
    Fail("module %p is not a 32-bit PE image", static_cast<void *>(module));
  return *nt;
}

// The replacement for an imported name, or null.
void *FindReplacement(const char *name, const std::vector<ImportReplacement> &replacements) {
  for (const ImportReplacement &entry : replacements)
    if (std::strcmp(entry.name, name) == 0) return entry.replacement;
  return nullptr;
}

// Writes one import address table slot, which the loader may have left read-only.
void WriteSlot(IMAGE_THUNK_DATA32 *slot, void *replacement) {
  DWORD previous = 0;
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &previous))
    Fail("VirtualProtect of an import slot failed (error %lu)", GetLastError());
  slot->u1.Function = static_cast<DWORD>(reinterpret_cast<uintptr_t>(replacement));
  VirtualProtect(slot, sizeof *slot, previous, &previous);
  FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
}

// Replaces the named imports of one import descriptor. Returns the names replaced.
std::vector<std::string> PatchDescriptor(BYTE *base, const IMAGE_IMPORT_DESCRIPTOR &descriptor,
                                         const std::vector<ImportReplacement> &replacements) {
  std::vector<std::string> replaced;
  DWORD namesAt = descriptor.OriginalFirstThunk ? descriptor.OriginalFirstThunk : descriptor.FirstThunk;
  auto names = reinterpret_cast<const IMAGE_THUNK_DATA32 *>(base + namesAt);
  auto slots = reinterpret_cast<IMAGE_THUNK_DATA32 *>(base + descriptor.FirstThunk);
  for (size_t i = 0; names[i].u1.AddressOfData != 0; i++) {
    if (IMAGE_SNAP_BY_ORDINAL32(names[i].u1.Ordinal)) continue;
    auto byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME *>(base + names[i].u1.AddressOfData);
    const char *name = reinterpret_cast<const char *>(byName->Name);
    void *replacement = FindReplacement(name, replacements);
    if (!replacement) continue;
    WriteSlot(&slots[i], replacement);
    replaced.push_back(name);
  }
  return replaced;
}

}  // namespace

std::vector<std::string> ReplaceImports(HMODULE module, const char *dll,
                                        const std::vector<ImportReplacement> &replacements) {
  auto base = reinterpret_cast<BYTE *>(module);
  const IMAGE_DATA_DIRECTORY &directory =
      NtHeaders(module).OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  std::vector<std::string> replaced;
  if (directory.VirtualAddress == 0) return replaced;
  auto descriptor = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR *>(base + directory.VirtualAddress);
  for (; descriptor->Name != 0; descriptor++) {
    if (_stricmp(reinterpret_cast<const char *>(base + descriptor->Name), dll) != 0) continue;
    std::vector<std::string> names = PatchDescriptor(base, *descriptor, replacements);
    replaced.insert(replaced.end(), names.begin(), names.end());
  }
  return replaced;
}

}  // namespace standin::win32
