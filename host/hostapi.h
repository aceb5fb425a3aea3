// The host editor's API, as the extension sees it.
//
// Every reading and editing step goes through these operations, which the host
// editor's API library provides by ordinal number only; the numbers are the
// same in both profiles. HOST_OPERATIONS lists each operation once with its
// ordinal, its result and its parameters, in the widths of the profile being
// built (widths.h). The list gives the ordinal enumeration and the signature
// types; on Windows it also declares the ordinal imports of hostapi.dll, and
// natively each name calls through HostOrdinalTable, the table of entry points
// that the stand-in host provides to the library it loads.
#ifndef LINARR_HOST_HOSTAPI_H
#define LINARR_HOST_HOSTAPI_H

#include <stddef.h>
#include <stdint.h>

#include "widths.h"

// The selection as the host reports it. The host fixes the layout: fields one
// after another with no gaps, 24 bytes in the 32-bit profile and 22 in the
// 16-bit profile, where Type is a 16-bit value.
#pragma pack(push, 2)
struct SelectionRecord {
  int32_t Reserved;  // neither set nor read by the extension
  SortFlag Type;     // 4 is a column block; every other type is whole lines
  int32_t FirstLine;
  int32_t FirstColumn;
  int32_t LastLine;    // inclusive
  int32_t LastColumn;  // inclusive
};
#pragma pack(pop)

#if defined(LINARR_PROFILE16)
static_assert(sizeof(SelectionRecord) == 22, "the 16-bit host fills 22 bytes");
static_assert(offsetof(SelectionRecord, FirstLine) == 6, "16-bit layout");
static_assert(offsetof(SelectionRecord, LastColumn) == 18, "16-bit layout");
#else
static_assert(sizeof(SelectionRecord) == 24, "the 32-bit host fills 24 bytes");
static_assert(offsetof(SelectionRecord, FirstLine) == 8, "32-bit layout");
static_assert(offsetof(SelectionRecord, LastColumn) == 20, "32-bit layout");
#endif
static_assert(offsetof(SelectionRecord, Type) == 4, "Type follows Reserved");

// The event the host sends before it unloads a library, with a text naming
// the library's file.
#define HOST_EVENT_UNLOAD 1063

// The selection type of a column block; every other type is read and written
// as whole lines.
#define SELECTION_COLUMN_BLOCK 4
// The type the extension asks for when it selects the whole buffer.
#define SELECTION_LINES 3

// The creation calls differ between the profiles: the 16-bit host makes the
// window first and hands it to the buffer it creates.
#if defined(LINARR_PROFILE16)
#define HOST_CREATE_BUFFER_PARAMS (HostHandle window, const char *name, HostLong zero, HostShort zero16)
#define HOST_ATTACH_BUFFER_PARAMS (HostHandle buffer)
#else
#define HOST_CREATE_BUFFER_PARAMS (const char *name, HostLong zero1, HostLong zero2)
#define HOST_ATTACH_BUFFER_PARAMS (HostHandle window, HostHandle buffer)
#endif

// OP(ordinal, name, result, parameters)
#define HOST_OPERATIONS(OP)                                                                          \
  OP(252, HostExportFunction, void, (const char *prototype))                                         \
  OP(164, HostRegisterEventHandler, HostHandle, (HostShort event, HostShort zero, const char *name)) \
  OP(159, HostUnregisterEventHandler, void, (HostHandle handle))                                     \
  OP(425, HostMainWindow, HostWord, (void))                                                          \
  OP(346, HostShowMessage, void, (const char *text))                                                 \
  OP(462, HostShowMessageFormatted, void, (HostShort zero, const char *format, ...))                 \
  OP(453, HostUpdateDisplay, void, (void))                                                           \
  OP(299, HostHasSelection, HostShort, (void))                                                       \
  OP(275, HostPrepareSelection, void, (void))                                                        \
  OP(547, HostGetSelection, void, (struct SelectionRecord * record, HostShort one))                  \
  OP(414, HostBulkBeginFirst, void, (void))                                                          \
  OP(306, HostBulkBeginSecond, void, (void))                                                         \
  OP(303, HostBulkEndFirst, void, (void))                                                            \
  OP(413, HostBulkEndSecond, void, (void))                                                           \
  OP(339, HostClearSelection, void, (void))                                                          \
  OP(329, HostGotoBufferStart, void, (void))                                                         \
  OP(263, HostBeginSelection, void, (HostShort type))                                                \
  OP(326, HostGotoBufferEnd, void, (void))                                                           \
  OP(327, HostEndSelection, void, (void))                                                            \
  OP(312, HostAlloc, void *, (HostWord count, HostWord size))                                        \
  OP(313, HostFree, void, (void *block))                                                             \
  OP(324, HostGotoPosition, void, (HostLong line, HostLong column))                                  \
  OP(78, HostReadText, const char *, (HostLong count))                                               \
  OP(60, HostNextTabStop, HostLong, (HostLong column))                                               \
  OP(32, HostInsertText, void, (const char *text))                                                   \
  OP(73, HostLineEndIsNewline, HostShort, (void))                                                    \
  OP(23, HostDeleteSelection, void, (void))                                                          \
  OP(18, HostCreateBuffer, HostHandle, HOST_CREATE_BUFFER_PARAMS)                                    \
  OP(417, HostCreateWindow, HostHandle,                                                              \
     (HostWord x, HostWord y, HostWord width, HostWord height, HostLong zero))                       \
  OP(416, HostAttachBuffer, void, HOST_ATTACH_BUFFER_PARAMS)                                         \
  OP(444, HostSetCurrentWindow, void, (HostHandle window))                                           \
  OP(89, HostSetCurrentBuffer, void, (HostHandle buffer))

// The ordinal of each operation: HostOrdinal_HostAlloc is 312, and so on.
#define HOST_ORDINAL_ENUM(ordinal, name, result, params) HostOrdinal_##name = ordinal,
enum HostOrdinal { HOST_OPERATIONS(HOST_ORDINAL_ENUM) HostOrdinalLimit = 548 };
#undef HOST_ORDINAL_ENUM

// The signature of each operation: HostAllocProc, and so on.
#define HOST_PROC_TYPE(ordinal, name, result, params) typedef result name##Proc params;
HOST_OPERATIONS(HOST_PROC_TYPE)
#undef HOST_PROC_TYPE

#if defined(_WIN32)

// Imported from hostapi.dll by ordinal; the import library names no symbol.
#define HOST_IMPORT(ordinal, name, result, params) extern "C" __declspec(dllimport) name##Proc name;
HOST_OPERATIONS(HOST_IMPORT)
#undef HOST_IMPORT

#else

// An entry of the native ordinal table; each is cast back to its own signature
// before it is called.
typedef void (*HostProc)(void);

// The stand-in host's entry points, indexed by ordinal. The host process
// defines it, and the dynamic loader binds the library to it at load, as the
// Windows loader binds ordinal imports.
extern "C" HostProc HostOrdinalTable[HostOrdinalLimit];

// The stand-in host includes this header for the signatures alone and defines
// LINARR_HOST_SIDE, so that its own functions keep their names.
#if !defined(LINARR_HOST_SIDE)
#define HOST_NATIVE_CALL(name) (*(name##Proc *)HostOrdinalTable[HostOrdinal_##name])
#define HostExportFunction HOST_NATIVE_CALL(HostExportFunction)
#define HostRegisterEventHandler HOST_NATIVE_CALL(HostRegisterEventHandler)
#define HostUnregisterEventHandler HOST_NATIVE_CALL(HostUnregisterEventHandler)
#define HostMainWindow HOST_NATIVE_CALL(HostMainWindow)
#define HostShowMessage HOST_NATIVE_CALL(HostShowMessage)
#define HostShowMessageFormatted HOST_NATIVE_CALL(HostShowMessageFormatted)
#define HostUpdateDisplay HOST_NATIVE_CALL(HostUpdateDisplay)
#define HostHasSelection HOST_NATIVE_CALL(HostHasSelection)
#define HostPrepareSelection HOST_NATIVE_CALL(HostPrepareSelection)
#define HostGetSelection HOST_NATIVE_CALL(HostGetSelection)
#define HostBulkBeginFirst HOST_NATIVE_CALL(HostBulkBeginFirst)
#define HostBulkBeginSecond HOST_NATIVE_CALL(HostBulkBeginSecond)
#define HostBulkEndFirst HOST_NATIVE_CALL(HostBulkEndFirst)
#define HostBulkEndSecond HOST_NATIVE_CALL(HostBulkEndSecond)
#define HostClearSelection HOST_NATIVE_CALL(HostClearSelection)
#define HostGotoBufferStart HOST_NATIVE_CALL(HostGotoBufferStart)
#define HostBeginSelection HOST_NATIVE_CALL(HostBeginSelection)
#define HostGotoBufferEnd HOST_NATIVE_CALL(HostGotoBufferEnd)
#define HostEndSelection HOST_NATIVE_CALL(HostEndSelection)
#define HostAlloc HOST_NATIVE_CALL(HostAlloc)
#define HostFree HOST_NATIVE_CALL(HostFree)
#define HostGotoPosition HOST_NATIVE_CALL(HostGotoPosition)
#define HostReadText HOST_NATIVE_CALL(HostReadText)
#define HostNextTabStop HOST_NATIVE_CALL(HostNextTabStop)
#define HostInsertText HOST_NATIVE_CALL(HostInsertText)
#define HostLineEndIsNewline HOST_NATIVE_CALL(HostLineEndIsNewline)
#define HostDeleteSelection HOST_NATIVE_CALL(HostDeleteSelection)
#define HostCreateBuffer HOST_NATIVE_CALL(HostCreateBuffer)
#define HostCreateWindow HOST_NATIVE_CALL(HostCreateWindow)
#define HostAttachBuffer HOST_NATIVE_CALL(HostAttachBuffer)
#define HostSetCurrentWindow HOST_NATIVE_CALL(HostSetCurrentWindow)
#define HostSetCurrentBuffer HOST_NATIVE_CALL(HostSetCurrentBuffer)
#endif

#endif

#endif
