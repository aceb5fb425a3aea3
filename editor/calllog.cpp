// The call log's argument texts and the order check of the bulk brackets,
// which every recorded call passes through.
#include "hostops.h"
#include "hoststate.h"

namespace editor {
namespace detail {

std::string LogArgument(const char *text) { return text == nullptr ? "null" : Quote(text); }

// A block is named by the HostAlloc call that made it: "#3".
std::string LogArgument(const void *block) {
  if (block == nullptr) return "null";
  auto live = State().liveBlocks.find(block);
  if (live == State().liveBlocks.end()) return "#?";
  return "#" + std::to_string(live->second.serial);
}

std::string LogArgument(long long value) { return std::to_string(value); }

// The bracket halves: 414 then 306 opens, 303 then 413 closes.
constexpr int kOpenFirst = HostOrdinal_HostBulkBeginFirst, kOpenSecond = HostOrdinal_HostBulkBeginSecond;
constexpr int kCloseFirst = HostOrdinal_HostBulkEndFirst, kCloseSecond = HostOrdinal_HostBulkEndSecond;

void CheckBulkOrder(int ordinal) {
  int half = State().bulkHalf;
  if (half == kOpenFirst && ordinal != kOpenSecond)
    Misuse("bulk begin: 414 must be followed by 306, not by " + std::to_string(ordinal));
  if (half == kCloseFirst && ordinal != kCloseSecond)
    Misuse("bulk end: 303 must be followed by 413, not by " + std::to_string(ordinal));
  if (half != kOpenFirst && ordinal == kOpenSecond) Misuse("bulk begin: 306 without 414 before it");
  if (half != kCloseFirst && ordinal == kCloseSecond) Misuse("bulk end: 413 without 303 before it");
}

}  // namespace detail
}  // namespace editor

using namespace editor::detail;

extern "C" void EditorOp_HostBulkBeginFirst(void) {
  RecordCall(HostOrdinal_HostBulkBeginFirst, "HostBulkBeginFirst");
  State().bulkHalf = kOpenFirst;
}

extern "C" void EditorOp_HostBulkBeginSecond(void) {
  RecordCall(HostOrdinal_HostBulkBeginSecond, "HostBulkBeginSecond");
  State().bulkHalf = 0;
  State().bulkDepth++;
}

// The first half of a bulk end; there must be an open bracket to close.
extern "C" void EditorOp_HostBulkEndFirst(void) {
  RecordCall(HostOrdinal_HostBulkEndFirst, "HostBulkEndFirst");
  if (State().bulkDepth == 0) Misuse("bulk end with no bulk begin open");
  State().bulkHalf = kCloseFirst;
}

extern "C" void EditorOp_HostBulkEndSecond(void) {
  RecordCall(HostOrdinal_HostBulkEndSecond, "HostBulkEndSecond");
  State().bulkHalf = 0;
  State().bulkDepth--;
}
