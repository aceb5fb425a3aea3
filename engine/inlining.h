// A request to the compiler: inline a function at every call, where its own
// weighing of the function's size would not. The rank tree's searches are
// loops called from a few places, one copy for each number of channels;
// inlined, each keeps its loop in registers beside its caller's: 4 to 6 %
// fewer instructions on nearly sorted files than as calls.
#ifndef LINARR_ENGINE_INLINING_H
#define LINARR_ENGINE_INLINING_H

#if defined(__GNUC__)
#define ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define ALWAYS_INLINE inline
#endif

#endif
