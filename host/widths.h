// Value widths of the two profiles.
//
// Linarr is built from one set of sources as a 32-bit library and as a 16-bit
// profile. Every width that differs between the two lives here, so that the
// rest of the code reads the same in both. The 16-bit profile is selected by
// defining LINARR_PROFILE16.
#ifndef LINARR_HOST_WIDTHS_H
#define LINARR_HOST_WIDTHS_H

#include <stddef.h>
#include <stdint.h>

#if defined(LINARR_PROFILE16)

// The extension's own unsigned integers: counts, key columns, LineCount,
// LongestLineLength and table indices.
typedef uint16_t SortCount;
// The extension's own signed integers: check states, flags, selection type.
typedef int16_t SortFlag;
// Quicksort indices and range bounds (signed, so that an empty part can end at -1).
typedef int16_t SortIndex;
// Host-call arguments and results that narrow to 16 bits in this profile
// (event numbers, the type of a selection, alloc counts and sizes, flags).
typedef int16_t HostShort;
// Unsigned host-call values that narrow to 16 bits in this profile (allocation
// counts and sizes, the 0x8000 window placement values, the main window).
typedef uint16_t HostWord;

#else

typedef uint32_t SortCount;
typedef int32_t SortFlag;
typedef int32_t SortIndex;
typedef int32_t HostShort;
typedef uint32_t HostWord;

#endif

// Line numbers, columns and lengths exchanged with the host: 32-bit in both
// profiles.
typedef int32_t HostLong;
// Handles the host gives out (buffers, windows, event registrations): 32-bit in
// both profiles.
typedef uint32_t HostHandle;
// The recursion depth shown in the sort progress text: 32-bit in both profiles.
typedef int32_t SortDepth;

// Narrows a 32-bit value exchanged with the host to the extension's own width.
// In the 16-bit profile this keeps the low half, which is how that build
// computes LineCount, the column width and the key clamp.
#define TO_SORT_COUNT(value) ((SortCount)(uint32_t)(value))

// The largest count the extension's own width holds.
#define SORT_COUNT_MAX ((SortCount) ~(SortCount)0)

// Narrows a length to the extension's own width, keeping SORT_COUNT_MAX for
// one it cannot hold: a text of 65,536 characters is at least as long as
// 65,535 in the 16-bit profile, never as long as 0.
static inline SortCount SaturateSortCount(size_t length) {
  return length > (size_t)SORT_COUNT_MAX ? SORT_COUNT_MAX : (SortCount)length;
}

// Lines and columns come from the host as 32-bit values anywhere in their
// range (a column up to 4294967295). The extension's arithmetic on them is
// done modulo 2^32, as 32-bit registers do it, so that none of it overflows.

// Returns value + offset, modulo 2^32.
static inline HostLong HostLongAdd(HostLong value, uint32_t offset) {
  return (HostLong)((uint32_t)value + offset);
}

// Returns later - earlier, modulo 2^32, as a signed 32-bit value.
static inline HostLong HostLongDifference(HostLong later, HostLong earlier) {
  return (HostLong)((uint32_t)later - (uint32_t)earlier);
}

// Returns how many lines or columns first to last holds, both included,
// modulo 2^32: the line count or the width of a range.
static inline uint32_t HostLongSpan(HostLong first, HostLong last) {
  return (uint32_t)last - (uint32_t)first + 1u;
}

#endif
