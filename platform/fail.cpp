// The stand-ins' one way to fail loudly (fail.h).
#include "fail.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "quote.h"

namespace standin {

void Fail(const char *format, ...) {
  std::cout.flush();  // what the transcript has buffered goes out before the report
  std::fflush(stdout);
  va_list arguments;
  va_start(arguments, format);
  std::string report = "standin: " + transcript::EscapedFormat(format, arguments) + "\n";
  va_end(arguments);
  std::fputs(report.c_str(), stderr);
  std::fflush(stderr);
#if defined(_WIN32)
  std::_Exit(70);
#else
  std::abort();
#endif
}

}  // namespace standin
