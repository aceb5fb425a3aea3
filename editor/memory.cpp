// Blocks the extension allocates from the host, with fault injection and
// checks on every free.
#include <cstring>
#include <new>

#include "hostops.h"
#include "hoststate.h"

namespace editor {
namespace detail {

// The largest block the host hands out; anything larger is out of memory,
// as it would be for a real host long before the address space ends.
constexpr uint64_t kLargestBlock = uint64_t(1) << 28;
#if defined(LINARR_PROFILE16)
// The 16-bit host's blocks are segments of at most 64 KB.
constexpr uint64_t kLargestSegment = 65536;
#endif
// Fresh blocks are filled with this byte, so that nothing relies on zeroes.
constexpr unsigned char kFreshFill = 0xA5;

// Returns true when this allocation must fail: an armed fault or a block
// larger than the host gives.
static bool AllocationRefused(uint64_t bytes) {
  HostState &state = State();
  if (state.failAllocCountdown > 0 && --state.failAllocCountdown == 0) return true;
  if (state.failAllocOverSet && bytes > state.failAllocOver) return true;
#if defined(LINARR_PROFILE16)
  if (bytes > kLargestSegment) return true;
#endif
  return bytes > kLargestBlock;
}

void ReleaseAllBlocks() {
  for (auto &entry : State().liveBlocks) delete[] static_cast<const unsigned char *>(entry.first);
  State().liveBlocks.clear();
}

}  // namespace detail

void FailAllocNth(int n) {
  if (n < 1) throw std::invalid_argument("fail alloc counts from 1: " + std::to_string(n));
  detail::State().failAllocCountdown = n;
}

void FailAllocOver(size_t bytes) {
  detail::State().failAllocOverSet = true;
  detail::State().failAllocOver = bytes;
}

size_t LiveAllocations() { return detail::State().liveBlocks.size(); }

}  // namespace editor

using namespace editor::detail;

// Returns a block of count times size bytes, or null when it is refused.
extern "C" void *EditorOp_HostAlloc(HostWord count, HostWord size) {
  RecordCall(HostOrdinal_HostAlloc, "HostAlloc", count, size);
  HostState &state = State();
  int serial = ++state.allocCalls;
  uint64_t bytes = uint64_t(count) * uint64_t(size);
  if (AllocationRefused(bytes)) return nullptr;
  size_t length = bytes == 0 ? 1 : static_cast<size_t>(bytes);
  unsigned char *block = new (std::nothrow) unsigned char[length];
  if (block == nullptr) return nullptr;
  std::memset(block, kFreshFill, length);
  state.liveBlocks[block] = Block{static_cast<size_t>(bytes), serial};
  state.freedBlocks.erase(block);
  return block;
}

// Frees a block from HostAlloc; anything else, or a second free, is misuse.
extern "C" void EditorOp_HostFree(void *block) {
  RecordCall(HostOrdinal_HostFree, "HostFree", static_cast<const void *>(block));
  HostState &state = State();
  auto live = state.liveBlocks.find(block);
  if (live == state.liveBlocks.end()) {
    if (block == nullptr) Misuse("HostFree of a null block");
    if (state.freedBlocks.count(block) != 0) Misuse("HostFree of a block that was already freed");
    Misuse("HostFree of a block that HostAlloc never returned");
  }
  delete[] static_cast<unsigned char *>(block);
  state.liveBlocks.erase(live);
  state.freedBlocks.insert(block);
}
