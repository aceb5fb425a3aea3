// Writing a document as a Windows 3.1 help file: the internal file system
// with its directory, |SYSTEM (title and contents topic), |FONT, an
// uncompressed |TOPIC, |CONTEXT (context names), |CTXOMAP (context numbers)
// and |TTLBTREE (topic titles).
#pragma once

#include "format.h"
#include "source.h"

namespace hlp {

// Returns the bytes of the help file for document. Throws FormatError when
// the document cannot be written (a paragraph longer than a topic block,
// two context names with the same hash).
Bytes WriteHelpFile(const Document &document);

}  // namespace hlp
