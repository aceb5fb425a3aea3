// Fuzz target: the key number reader against the C library.
//
// ParseKeyNumber must give, for any text, exactly what strtod in the C locale
// gives for the canonical text of the number the rule accepts there (the
// independent reading of property_oracle.h): the same double, bit for bit but
// for the sign of zero. The input is the text up to its first NUL, at most
// as long as a key text can be (1,023 characters).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "editor/editor.h"
#include "engine/numbers/numberparse.h"
#include "support/property_oracle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string text(reinterpret_cast<const char *>(data), std::min<size_t>(size, 1023));
  text = text.c_str();  // up to the first NUL
  double got = ParseKeyNumber(text.c_str());
  double wanted = oracle::KeyNumber(text.c_str());
  if (got == wanted && std::signbit(got) == std::signbit(wanted)) return 0;
  if (got == 0 && wanted == 0) return 0;
  std::fprintf(stderr, "ParseKeyNumber(%s) = %.17g, but the rule gives %.17g (canonical \"%s\")\n",
               editor::Quote(text).c_str(), got, wanted, oracle::CanonicalNumber(text.c_str()).c_str());
  std::abort();
}
