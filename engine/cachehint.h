// A hint to the processor: bring memory into its caches ahead of use.
//
// The write-back reads its texts in sorted order, scattered over the host's
// memory; reading ahead with plain loads overlaps their cache misses only
// as far as the loads can wait, while a prefetch never waits and never
// faults, whatever the address. It changes nothing but time.
#ifndef LINARR_ENGINE_CACHEHINT_H
#define LINARR_ENGINE_CACHEHINT_H

#include <stdint.h>

#if defined(__GNUC__) && defined(__i386__)
// The 32-bit builds target processors older than SSE, for which the
// compiler's prefetch builtin emits nothing; every processor the Windows
// build runs on (SSE, 1999; Windows 8 and later need SSE2) has prefetcht0.
#define PREFETCH_FOR_READ(address) __asm__ volatile("prefetcht0 (%0)" : : "r"(address))
#elif defined(__GNUC__)
#define PREFETCH_FOR_READ(address) __builtin_prefetch(address)
#else
// A compiler without such a hint (a 16-bit one) leaves it out.
#define PREFETCH_FOR_READ(address) ((void)(address))
#endif

// Bytes of one cache line of the processors we measure on.
#define CACHE_LINE_BYTES 64

// Asks for the cache line holding the start of a text and the line after
// it: a text of 20 to 80 characters reaches into the second one most of the
// time, and one past its end is never read.
static inline void PrefetchTextStart(const char *text) {
  uintptr_t start = (uintptr_t)text;
  PREFETCH_FOR_READ(text);
  PREFETCH_FOR_READ((const char *)((start | (CACHE_LINE_BYTES - 1)) + 1));
}

#endif
