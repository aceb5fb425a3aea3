// The message line: the texts the extension shows, kept in a MessageLog
// (hoststate.h) and put into the transcript.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "hostops.h"
#include "hoststate.h"

namespace editor {
namespace detail {

// Returns true for the progress texts that --quiet-progress leaves out of
// the transcript. A format of integer conversions alone is one exactly when
// its texts are: a conversion writes digits and a minus sign, and %% a
// percent sign, none of which the prefixes hold.
static bool IsProgressText(std::string_view text) {
  for (std::string_view prefix : {"Sorting (", "Preparing for Sort (reading line", "Inserting (line"})
    if (text.substr(0, prefix.size()) == prefix) return true;
  return false;
}

// Returns true when a text goes into the transcript.
static bool Transcribed(std::string_view text) { return !(State().quietProgress && IsProgressText(text)); }

// Puts a shown text into the transcript.
static void Transcribe(std::string_view text) { Emit("message " + Quote(std::string(text))); }

// Calls literal(c) for each character a format writes as it stands and
// step(isLong, isUnsigned) for each of its conversions, as long as these
// are %d, %i, %u, %ld, %li, %lu or %%. Returns false at the first other
// conversion, true when there is none.
template <typename Literal, typename Step>
static bool WalkIntegerFormat(std::string_view format, Literal literal, Step step) {
  for (size_t k = 0; k < format.size(); k++) {
    if (format[k] != '%') {
      literal(format[k]);
      continue;
    }
    k++;
    if (k < format.size() && format[k] == '%') {
      literal('%');
      continue;
    }
    bool isLong = k < format.size() && format[k] == 'l';
    if (isLong) k++;
    if (k == format.size() || (format[k] != 'd' && format[k] != 'i' && format[k] != 'u')) return false;
    step(isLong, format[k] == 'u');
  }
  return true;
}

// Returns true when format holds the text of the format given last. It is
// compared up to its own NUL, wherever it lies: a text given again at the
// same address may be shorter than the one that lay there before, and a
// host reads no byte past the caller's text.
static bool IsLastFormat(const FormatFacts &facts, const char *format) {
  return facts.known && std::strcmp(format, facts.text.c_str()) == 0;
}

// Returns the facts of format, found afresh unless it is the format given
// last.
static FormatFacts &FactsOf(MessageLog &log, const char *format) {
  FormatFacts &facts = log.lastFormat;
  if (IsLastFormat(facts, format)) return facts;
  facts.text = format;
  facts.known = true;
  facts.progress = IsProgressText(facts.text);
  facts.readers.clear();
  facts.integers = WalkIntegerFormat(
      facts.text, [](char) {},
      [&facts](bool isLong, bool isUnsigned) {
        facts.readers.push_back(static_cast<uint8_t>(isLong | isUnsigned << 1));
      });
  facts.logged = 0;
  return facts;
}

// Appends the values an integer format reads, each as unsigned long, the
// widest type it reads.
static void ReadIntegerValues(const FormatFacts &facts, va_list values, GrowingLog<unsigned long> &out) {
  for (uint8_t reader : facts.readers) {
    bool isLong = reader & 1;
    if (reader & 2)
      out.push_back(isLong ? va_arg(values, unsigned long) : va_arg(values, unsigned int));
    else
      out.push_back(static_cast<unsigned long>(isLong ? va_arg(values, long) : va_arg(values, int)));
  }
}

// Writes the decimal digits of magnitude, after a minus sign when negative,
// at out; returns the end of what it wrote. The digits come from unsigned
// long, the widest type the conversions read: wider division would be a
// library call on a 32-bit machine.
static char *WriteDecimal(char *out, bool negative, unsigned long magnitude) {
  char digits[24];
  char *start = digits + sizeof digits;
  do *--start = static_cast<char>('0' + magnitude % 10);
  while ((magnitude /= 10) != 0);
  if (negative) *out++ = '-';
  return std::copy(start, digits + sizeof digits, out);
}

// Formats, as vsnprintf would, an integer format (FormatFacts) with the
// values ReadIntegerValues read for it, from values[first] on; the text goes
// to text.
static void FormatIntegers(std::string_view format, const GrowingLog<unsigned long> &values, size_t first,
                           std::string &text) {
  text.resize(format.size() * 11);  // room for every conversion's digits and sign
  char *out = &text[0];
  WalkIntegerFormat(
      format, [&](char c) { *out++ = c; },
      [&](bool, bool isUnsigned) {
        unsigned long value = values[first++];
        long signedValue = static_cast<long>(value);  // what a signed conversion read
        if (isUnsigned || signedValue >= 0)
          out = WriteDecimal(out, false, value);
        else
          out = WriteDecimal(out, true, 0UL - value);
      });
  text.resize(static_cast<size_t>(out - text.data()));
}

// Formats like vsnprintf into text, of any length: once into a stack
// buffer, and again on the heap only when the text does not fit there.
static void FormatWithLibrary(const char *format, va_list values, std::string &text) {
  va_list again;
  va_copy(again, values);
  char small[512];
  int length = std::vsnprintf(small, sizeof small, format, values);
  if (length < 0) {
    va_end(again);
    Misuse(std::string("HostShowMessageFormatted cannot format ") + Quote(format));
  }
  if (static_cast<size_t>(length) < sizeof small) {
    va_end(again);
    text.assign(small, static_cast<size_t>(length));
    return;
  }
  text.assign(static_cast<size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, again);
  va_end(again);
  text.resize(static_cast<size_t>(length));
}

// Keeps a plain text in the log.
static void LogPlainText(std::string_view text) {
  MessageLog &log = State().messages;
  log.entries.push_back({0, static_cast<uint32_t>(log.texts.size())});
  log.texts.push_back(State().texts.Add(text));
}

// Keeps a formatted text in the log as the format of facts and the values
// from first on.
static void LogFormattedText(HostState &state, FormatFacts &facts, size_t first) {
  MessageLog &log = state.messages;
  if (facts.logged == 0) {
    std::string_view format = facts.text;
    auto known = log.formatIndex.find(format);
    if (known != log.formatIndex.end()) {
      facts.logged = known->second + 1;
    } else {
      log.formats.push_back(state.texts.Add(format));
      log.formatIndex.emplace(log.formats.back(), static_cast<uint32_t>(log.formats.size() - 1));
      facts.logged = static_cast<uint32_t>(log.formats.size());
    }
  }
  log.entries.push_back({facts.logged, static_cast<uint32_t>(first)});
}

}  // namespace detail

std::vector<std::string> MessageLine() {
  const detail::MessageLog &log = detail::State().messages;
  std::vector<std::string> lines;
  lines.reserve(log.entries.size());
  for (size_t k = 0; k < log.entries.size(); k++) {
    const detail::MessageLog::Entry &entry = log.entries[k];
    if (entry.format == 0) {
      lines.emplace_back(log.texts[entry.at]);
    } else {
      lines.emplace_back();
      detail::FormatIntegers(log.formats[entry.format - 1], log.values, entry.at, lines.back());
    }
  }
  return lines;
}

std::string LastMessage() {
  const detail::MessageLog &log = detail::State().messages;
  if (log.entries.empty()) return "";
  const detail::MessageLog::Entry &entry = log.entries.back();
  if (entry.format == 0) return std::string(log.texts[entry.at]);
  std::string text;
  detail::FormatIntegers(log.formats[entry.format - 1], log.values, entry.at, text);
  return text;
}

void SetMessageObserver(std::function<void()> observer) {
  detail::State().messageObserver = std::move(observer);
}

}  // namespace editor

using namespace editor::detail;

extern "C" void EditorOp_HostShowMessage(const char *text) {
  RecordCall(HostOrdinal_HostShowMessage, "HostShowMessage", text);
  if (text == nullptr) Misuse("HostShowMessage of a null text");
  LogPlainText(text);
  if (Transcribed(text)) Transcribe(text);
  if (State().messageObserver) State().messageObserver();
}

// Logs the format and then the formatted text. A text of integer
// conversions is formatted only when the call log or the transcript takes
// it; the message log keeps its values.
extern "C" void EditorOp_HostShowMessageFormatted(HostShort zero, const char *format, ...) {
  if (format == nullptr) Misuse("HostShowMessageFormatted with a null format");
  HostState &state = State();
  MessageLog &log = state.messages;
  std::string &text = log.formatted;
  FormatFacts &facts = FactsOf(log, format);
  bool integers = facts.integers;
  size_t first = log.values.size();
  va_list arguments;
  va_start(arguments, format);
  if (integers)
    ReadIntegerValues(facts, arguments, log.values);
  else
    FormatWithLibrary(format, arguments, text);
  va_end(arguments);
  // An integer format's texts are progress texts exactly when it is one.
  bool transcribed = integers ? !(state.quietProgress && facts.progress) : Transcribed(text);
  if (integers && (state.logging || transcribed)) FormatIntegers(facts.text, log.values, first, text);
  // The text is read only while logging, and formatted then.
  RecordCall(HostOrdinal_HostShowMessageFormatted, "HostShowMessageFormatted", zero, format, text.c_str());
  CheckZero(zero, "HostShowMessageFormatted");
  if (integers)
    LogFormattedText(state, facts, first);
  else
    LogPlainText(text);
  if (transcribed) Transcribe(text);
  if (state.messageObserver) state.messageObserver();
}
