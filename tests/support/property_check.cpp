// Playing and judging property sessions; see property_check.h.
#include "property_check.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <filesystem>
#include <map>
#include <sstream>

#include "dialog/dialogstate.h"
#include "editor/editor.h"
#include "engine/ordering.h"
#include "engine/sortstate.h"
#include "library/exports.h"
#include "platform/standin.h"
#include "support/linkedlibrary.h"

namespace property {

// ---- The linked extension ---------------------------------------------------------

namespace {

// The linked exports by the profile's export names.
const std::map<std::string, FARPROC> &LinkedExports() {
  static const std::map<std::string, FARPROC> exports = {
      {runner::ExportName("_init"), reinterpret_cast<FARPROC>(&_init)},
      {runner::ExportName("Sort"), reinterpret_cast<FARPROC>(&Sort)},
      {runner::ExportName("SortDlgProc"), reinterpret_cast<FARPROC>(&SortDlgProc)},
      {runner::ExportName("_UnInitSort"), reinterpret_cast<FARPROC>(&_UnInitSort)},
      {runner::ExportName("TestEntryPoint"), reinterpret_cast<FARPROC>(&TestEntryPoint)},
      {runner::ExportName("FilterFunc"), reinterpret_cast<FARPROC>(&FilterFunc)},
  };
  return exports;
}

runner::ExtensionLoader MakeLinkedExtension() {
  runner::ExtensionLoader loader;
  loader.load = [](std::string &) { return LoadLinkedLibrary(); };
  loader.find = [](HINSTANCE, const std::string &name) {
    auto found = LinkedExports().find(name);
    return found == LinkedExports().end() ? FARPROC{} : found->second;
  };
  loader.unload = [](HINSTANCE instance) {
#if defined(LINARR_PROFILE16)
    (void)instance;
    WEP(0);
#else
    DllMain(instance, DLL_PROCESS_DETACH, nullptr);
#endif
  };
  return loader;
}

}  // namespace

const runner::ExtensionLoader &LinkedExtension() {
  static const runner::ExtensionLoader loader = MakeLinkedExtension();
  return loader;
}

// ---- Judging ------------------------------------------------------------------------

namespace {

using Lines = std::vector<std::string>;

// Collects broken rules.
class Judge {
 public:
  explicit Judge(Verdict &verdict) : verdict_(verdict) {}
  // Records fault unless `held`; returns held.
  bool Expect(bool held, const std::string &fault) {
    if (!held) verdict_.faults.push_back(fault);
    return held;
  }

 private:
  Verdict &verdict_;
};

// Lines joined for a message, each quoted.
std::string Show(const Lines &lines) {
  std::string text = "[";
  for (size_t k = 0; k < lines.size(); k++) text += (k ? ", " : "") + editor::Quote(lines[k]);
  return text + "]";
}

// The transcript lines that start with prefix.
Lines Starting(const Lines &transcript, const std::string &prefix) {
  Lines found;
  for (const std::string &line : transcript)
    if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
  return found;
}

bool SameMultiset(Lines a, Lines b) {
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

// Checks that texts hold exactly the captured texts, in an order the
// comparison accepts.
void JudgeSortedTexts(Judge &judge, const Lines &texts, const Expectation &expect, const std::string &what) {
  if (!judge.Expect(SameMultiset(texts, expect.captured),
                    what + " does not hold exactly the range's texts: " + Show(texts) + " for " +
                        Show(expect.captured)))
    return;
  int wrong = oracle::FirstOutOfOrder(texts, expect.settings);
  judge.Expect(wrong < 0, what + ": entries " + std::to_string(wrong) + " and " + std::to_string(wrong + 1) +
                              " are out of order: " + Show(texts));
}

// The text a block write-back put into a line whose block columns were
// removed (`remaining`), found in the line as it is now; false when the
// line is not `remaining` with one text put in at the block's column.
bool TextPutAt(const std::string &remaining, const std::string &now, size_t column, std::string &text) {
  text.clear();
  if (now == remaining) return true;
  std::string before = remaining.substr(0, std::min(remaining.size(), column - 1));
  std::string after = remaining.size() > column - 1 ? remaining.substr(column - 1) : "";
  before.resize(column - 1, ' ');  // a line too short is padded with blanks
  if (now.size() <= before.size() + after.size()) return false;
  if (now.compare(0, before.size(), before) != 0) return false;
  if (now.compare(now.size() - after.size(), after.size(), after) != 0) return false;
  text = now.substr(before.size(), now.size() - before.size() - after.size());
  return true;
}

// A block sorted in place: every line keeps its text outside the block, and
// the block texts are the captured ones in order.
Lines JudgeBlockInPlace(Judge &judge, const Lines &before, const Lines &after, const Expectation &expect) {
  Lines texts;
  if (!judge.Expect(after.size() == before.size(), "the block sort changed the number of lines"))
    return texts;
  size_t column = static_cast<size_t>(expect.firstColumn);
  size_t width = static_cast<size_t>(expect.lastColumn - expect.firstColumn + 1);
  for (size_t line = 1; line <= before.size(); line++) {
    const std::string &old = before[line - 1], &now = after[line - 1];
    if (static_cast<int64_t>(line) < expect.firstLine || static_cast<int64_t>(line) > expect.lastLine) {
      judge.Expect(now == old,
                   "line " + std::to_string(line) + " outside the block changed: " + editor::Quote(now));
      continue;
    }
    std::string remaining = old;
    if (column - 1 < remaining.size()) remaining.erase(column - 1, width);
    std::string text;
    if (!judge.Expect(TextPutAt(remaining, now, column, text),
                      "line " + std::to_string(line) + " changed outside its block: " + editor::Quote(old) +
                          " became " + editor::Quote(now)))
      return texts;
    texts.push_back(text);
  }
  JudgeSortedTexts(judge, texts, expect, "the sorted block");
  return texts;
}

// Lines sorted in place: the lines outside the range are as they were.
Lines JudgeLinesInPlace(Judge &judge, const Lines &before, const Lines &after, const Expectation &expect) {
  if (!judge.Expect(after.size() == before.size(), "the sort changed the number of lines: " + Show(after)))
    return {};
  for (size_t line = 1; line <= before.size(); line++) {
    bool inRange =
        static_cast<int64_t>(line) >= expect.firstLine && static_cast<int64_t>(line) <= expect.lastLine;
    if (!inRange)
      judge.Expect(after[line - 1] == before[line - 1],
                   "line " + std::to_string(line) + " outside the range changed");
  }
  Lines texts(after.begin() + (expect.firstLine - 1), after.begin() + expect.lastLine);
  JudgeSortedTexts(judge, texts, expect, "the sorted range");
  return texts;
}

// The new buffer: the sorted texts, a block's without line ends (so that
// empty texts at its end leave no lines).
Lines JudgeNewBuffer(Judge &judge, int results, const Plan &plan, const Expectation &expect) {
  Lines texts = editor::Lines(results);
  judge.Expect(editor::BufferName(results) == "<Sort Results>", "the new buffer is not named <Sort Results>");
  judge.Expect(editor::CurrentBuffer() == results, "the new buffer is not current");
  judge.Expect(editor::BufferCrlf(results) == plan.crlf, "the new buffer has another line-end style");
  std::optional<editor::Selection> selected = editor::ReportedSelection(results);
  judge.Expect(selected && selected->type == expect.type && selected->firstLine == 1,
               "the new buffer is not selected whole with the range's type " + std::to_string(expect.type));
  size_t count = expect.captured.size();
  if (expect.block) {
    if (texts == Lines{""}) texts.clear();
    if (judge.Expect(texts.size() <= count, "the new buffer has more lines than the block: " + Show(texts)))
      texts.resize(count);
  } else {
    judge.Expect(texts.size() == count, "the new buffer has " + std::to_string(texts.size()) + " lines for " +
                                            std::to_string(count) + ": " + Show(texts));
  }
  JudgeSortedTexts(judge, texts, expect, "the new buffer");
  return texts;
}

// The sorted buffer's selection when it was not sorted in place: the one
// PrepareSort made when it sorts the whole buffer, else the user's.
void JudgeSourceSelection(Judge &judge, int subject, const Plan &plan, const Expectation &expect) {
  std::optional<editor::Selection> selected = editor::ReportedSelection(subject);
  if (expect.prepared && expect.wholeBuffer) {
    int lines = static_cast<int>(std::max<size_t>(1, plan.lines.size()));
    judge.Expect(selected && selected->type == 3 && selected->firstLine == 1 && selected->lastLine == lines,
                 "the whole buffer is not selected after preparing its sort");
  } else if (plan.selection == SelectionKind::None) {
    judge.Expect(!selected, "the buffer got a selection");
  } else {
    bool kept = selected && selected->type == plan.selectionType && selected->firstLine == plan.firstLine &&
                selected->lastLine == plan.lastLine;
    if (kept && plan.selection == SelectionKind::Block)
      kept = selected->firstColumn == plan.firstColumn && selected->lastColumn == plan.lastColumn;
    judge.Expect(kept, "the user's selection changed");
  }
}

// Returns the bytes of a file of rows, each followed by the line end `crlf`
// gives it, the last only when `ended`; a byte-order mark first when `mark`.
std::string FileOf(const Lines &rows, const std::vector<bool> &crlf, bool ended, bool mark) {
  std::string bytes = mark ? "\xEF\xBB\xBF" : "";
  for (size_t k = 0; k < rows.size(); k++) {
    bytes += rows[k];
    if (k + 1 < rows.size() || ended) bytes += crlf.at(k) ? "\r\n" : "\n";
  }
  return bytes;
}

// The loaded file's bytes after the session, as a save would write them:
// unchanged when nothing was written back; a block's lines keep their line
// ends; sorted whole lines each get the buffer's line end, and the lines
// around them keep theirs (after a range that took the last line, the file
// ends with a line end).
void JudgeFileBytes(Judge &judge, int subject, const Plan &plan, const Expectation &expect,
                    const Lines &after) {
  std::string wanted = SubjectFileBytes(plan);
  if (expect.sorted && !plan.newBuffer) {
    std::vector<bool> crlf = plan.lineCrlf;
    bool ended = plan.lastLineEnded;
    if (!expect.block) {
      for (int64_t line = expect.firstLine; line <= expect.lastLine; line++) crlf.at(line - 1) = plan.crlf;
      if (expect.lastLine == static_cast<int64_t>(plan.lines.size())) ended = true;
    }
    if (!judge.Expect(after.size() == crlf.size(), "the loaded file's buffer has another number of lines"))
      return;
    wanted = FileOf(after, crlf, ended, plan.byteOrderMark);
  }
  std::string saved = editor::FileBytes(subject);
  judge.Expect(saved == wanted, "a save of the loaded file would write " + editor::Quote(saved) + ", not " +
                                    editor::Quote(wanted));
}

// The buffers after the session. Returns the sorted texts in their order
// (empty when nothing was sorted).
Lines JudgeBuffers(Judge &judge, const Plan &plan, const Expectation &expect) {
  std::vector<int> buffers = editor::Buffers();
  size_t wanted = 1 + (plan.bystander ? 1 : 0) + (expect.sorted && plan.newBuffer ? 1 : 0);
  if (!judge.Expect(buffers.size() == wanted, "the host has " + std::to_string(buffers.size()) +
                                                  " buffers, not " + std::to_string(wanted)))
    return {};
  if (plan.bystander) {
    judge.Expect(editor::Lines(buffers[0]) == plan.bystanderLines, "the other buffer changed");
    buffers.erase(buffers.begin());
  }
  int subject = buffers[0];
  Lines before = plan.lines.empty() ? Lines{""} : plan.lines;
  Lines after = editor::Lines(subject);
  if (plan.fromFile) JudgeFileBytes(judge, subject, plan, expect, after);
  judge.Expect(editor::BufferCrlf(subject) == plan.crlf, "the sorted buffer's line-end style changed");
  if (!expect.sorted || plan.newBuffer) {
    JudgeSourceSelection(judge, subject, plan, expect);
    judge.Expect(after == before,
                 "the buffer changed although " +
                     std::string(expect.sorted ? "the sort went to a new buffer" : "nothing was sorted") +
                     ": " + Show(after));
    return expect.sorted ? JudgeNewBuffer(judge, buffers[1], plan, expect) : Lines{};
  }
  return expect.block ? JudgeBlockInPlace(judge, before, after, expect)
                      : JudgeLinesInPlace(judge, before, after, expect);
}

// The message boxes shown, in order.
void JudgeBoxes(Judge &judge, const Verdict &verdict, const Expectation &expect) {
  Lines wanted;
  if (expect.registerBox)
    wanted.push_back("msgbox \"Error!\" \"Sort was unable to install properly!\" error");
  for (const Attempt &attempt : expect.attempts)
    wanted.insert(wanted.end(), attempt.boxes.begin(), attempt.boxes.end());
  Lines shown = Starting(verdict.transcript, "msgbox ");
  judge.Expect(shown == wanted, "the message boxes were " + Show(shown) + ", not " + Show(wanted));
}

// How the dialogs ended and what the message line said about it.
void JudgeOutcome(Judge &judge, const Verdict &verdict, const Plan &plan, const Expectation &expect) {
  Lines endings, outcomes;
  if (plan.failDialogFirst) {
    endings.push_back("dialog end -1");
    outcomes.push_back("message \"Could not create sort dialog\"");
  }
  endings.push_back("dialog end " + std::to_string(expect.dialogResult));
  outcomes.push_back(expect.dialogResult == 1 ? "message \"Sort complete\"" : "message \"Sort cancelled\"");
  judge.Expect(
      Starting(verdict.transcript, "dialog end ") == endings,
      "the dialogs ended " + Show(Starting(verdict.transcript, "dialog end ")) + ", not " + Show(endings));
  Lines said;
  for (const std::string &line : Starting(verdict.transcript, "message \"Sort c"))
    if (line == "message \"Sort complete\"" || line == "message \"Sort cancelled\"") said.push_back(line);
  for (const std::string &line : Starting(verdict.transcript, "message \"Could not create sort dialog\""))
    said.insert(said.begin(), line);
  judge.Expect(said == outcomes, "the message line said " + Show(said) + ", not " + Show(outcomes));
  judge.Expect(Starting(verdict.transcript, "beep 0x30").size() == (plan.failHook ? 1u : 0u),
               "the hook failure beep is wrong");
  judge.Expect(Starting(verdict.transcript, "message \"Context Sensitive help is not available").size() ==
                   (plan.failHook ? 1u : 0u),
               "the hook failure message is wrong");
  if (plan.unloadAtEnd)
    judge.Expect(
        Starting(verdict.transcript, "message \"Sort Unloaded!\"").size() == (expect.withdrawn ? 1u : 0u),
        "unloading did not reach the handler as the registration says");
}

// The sample list as `show` printed it.
Lines SampleItems(const Lines &transcript) {
  Lines items;
  for (const std::string &line : Starting(transcript, "    item ")) {
    size_t at = line.find('"');
    items.push_back(editor::Unquote(line, at));
  }
  return items;
}

// The sample list after Prepare Sample: the first 30 sorted texts, or
// nothing after a failure.
void JudgeSample(Judge &judge, const Verdict &verdict, const Expectation &expect, const Lines &sorted) {
  Lines items = SampleItems(verdict.transcript);
  const Attempt &sample = expect.attempts.front();
  size_t count = sample.succeeds ? std::min<size_t>(30, expect.captured.size()) : 0;
  if (!judge.Expect(items.size() == count, "the sample lists " + std::to_string(items.size()) +
                                               " lines, not " + std::to_string(count)))
    return;
  int wrong = oracle::FirstOutOfOrder(items, expect.sampleSettings);
  judge.Expect(wrong < 0, "the sample is out of order at " + std::to_string(wrong) + ": " + Show(items));
  bool sameSort = expect.sorted && expect.settings.expandTabs == expect.sampleSettings.expandTabs;
  if (sameSort && count > 0)
    judge.Expect(Lines(sorted.begin(), sorted.begin() + count) == items,
                 "the sample is not the start of the sorted result: " + Show(items));
}

// What the host's call log shows: the allocations, and the line ends.
void JudgeCalls(Judge &judge, Verdict &verdict, const Plan &plan, const Expectation &expect) {
  const Lines &log = editor::CallLog();
  verdict.allocations = static_cast<int>(Starting(log, "312 ").size());
  judge.Expect(verdict.allocations == expect.allocations,
               "the session made " + std::to_string(verdict.allocations) + " allocations, not " +
                   std::to_string(expect.allocations));
  const char *wrongEnd = plan.crlf ? "32 HostInsertText \"\\n\"" : "32 HostInsertText \"\\r\\n\"";
  judge.Expect(Starting(log, wrongEnd).empty(), "a line end was written in the other style");
}

}  // namespace

// Returns the path the session's scenario is read as. A session that loads a
// file has it written into a folder of this process's own, beside the
// scenario, so that `load` finds it there.
static std::string ScenarioPath(const Plan &plan) {
  if (!plan.fromFile) return plan.name + ".scn";
  static const std::string folder = [] {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("linarr-property-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  std::ofstream(folder + "/" + SubjectFileName(plan), std::ios::binary) << SubjectFileBytes(plan);
  return folder + "/" + plan.name + ".scn";
}

Verdict PlayAndJudge(const Plan &plan, const Expectation &expect, const std::string &text, bool logCalls) {
  Verdict verdict;
  Judge judge(verdict);
  editor::Reset();
  standin::Reset();
  editor::SetCallLogging(logCalls);
  editor::SetQuietProgress(true);
  editor::SetTranscriptSink([](const std::string &line) { standin::Emit(line); });
  // The sort state is released before the failure box and before the dialog
  // ends: no host block may be held at those moments.
  std::vector<std::string> heldAt;
  standin::SetEventSink([&verdict, &heldAt](const std::string &line) {
    verdict.transcript.push_back(line);
    bool released = line.rfind("msgbox \"Vesk Sort Error!\"", 0) == 0 || line.rfind("dialog end ", 0) == 0;
    if (released && editor::LiveAllocations() != 0) heldAt.push_back(line);
  });
  runner::Options options;
  options.loader = &LinkedExtension();
  options.quietProgress = true;
  try {
    scenario::Scenario parsed = scenario::Parse(text, ScenarioPath(plan));
    runner::PhaseTimes times;
    runner::Play(parsed, options, times);
  } catch (const std::exception &failure) {
    judge.Expect(false, std::string("the scenario failed: ") + failure.what());
  }
  judge.Expect(standin::ActiveModalWindow() == HWND{}, "a dialog or message box is still open");
  judge.Expect(editor::LiveAllocations() == 0,
               std::to_string(editor::LiveAllocations()) + " host blocks were never freed");
  for (const std::string &line : heldAt) judge.Expect(false, "host blocks were still held at: " + line);
  JudgeBoxes(judge, verdict, expect);
  JudgeOutcome(judge, verdict, plan, expect);
  Lines sorted = JudgeBuffers(judge, plan, expect);
  if (plan.sampleFirst) JudgeSample(judge, verdict, expect, sorted);
  if (logCalls) JudgeCalls(judge, verdict, plan, expect);
  standin::SetEventSink(nullptr);
  editor::SetTranscriptSink(nullptr);
  return verdict;
}

}  // namespace property
