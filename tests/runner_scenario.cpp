// Reading scenarios: commands, buffer lines, dialog actions, quoted texts,
// and errors that name the file and line.
#include <gtest/gtest.h>

#include "editor/editor.h"
#include "editor/scenario.h"

namespace {

using scenario::Action;
using scenario::Command;

// The text mixes CRLF and LF endings, blank lines and comments, so the checks below also show that
// none of these leaks into a value or upsets the line count.
TEST(RunnerScenario, ReadsCommandsBufferLinesAndIndentedActions) {
  const char *text =
      "# a session\r\n"
      "buffer prices.txt\r\n"
      "| 12.50  walnuts\r\n"
      "|\r\n"
      "| \ttabbed # not a comment\r\n"
      "\r\n"
      "tabs 4\n"
      "tabs 5 9 13   # explicit stops\n"
      "select block 1 2 3 4\n"
      "fail alloc-over 65536\n"
      "start\n"
      "run Sort\n"
      "  set 1010 1\n"
      "  set 1014  7 # kept\n"
      "  set 1005\n"
      "  set 1006 \"a\\tb\"\n"
      "\n"
      "  # a comment among the actions\n"
      "  key F1\n"
      "\tkey shift+F1 1010\n"
      "  check 1019\n"
      "  msgbox\n"
      "event 1063 \"d:\\\\tools\\\\linarr.dll\"\n"
      "load \"data/some file.txt\"\n";
  scenario::Scenario parsed = scenario::Parse(text, "dir/session.scn");
  EXPECT_EQ(parsed.folder, "dir");
  // An ASSERT stops the test here, because the indexing below would run past the end of a shorter
  // vector.
  ASSERT_EQ(parsed.commands.size(), 9u);
  const Command &buffer = parsed.commands[0];
  EXPECT_EQ(buffer.kind, Command::Buffer);
  EXPECT_EQ(buffer.text, "prices.txt");
  // One blank after the bar is a separator and is dropped, while the tab after it belongs to the
  // text. A lone bar gives an empty line, and a # is kept as text.
  EXPECT_EQ(buffer.lines, (std::vector<std::string>{"12.50  walnuts", "", "\ttabbed # not a comment"}));
  EXPECT_EQ(parsed.commands[1].numbers, std::vector<long long>{4});
  // Here the # does start a comment, unlike in a buffer line or a set text.
  EXPECT_EQ(parsed.commands[2].numbers, (std::vector<long long>{5, 9, 13}));
  EXPECT_EQ(parsed.commands[3].text, "block");
  EXPECT_EQ(parsed.commands[3].numbers, (std::vector<long long>{1, 2, 3, 4}));
  EXPECT_EQ(parsed.commands[4].text, "alloc-over");
  const Command &run = parsed.commands[6];
  EXPECT_EQ(run.kind, Command::Run);
  // Lines count from 1 and include blank lines, comments and buffer lines: the run command is the
  // twelfth line of the text.
  EXPECT_EQ(run.line, 12);
  ASSERT_EQ(run.actions.size(), 8u);
  EXPECT_EQ(run.actions[0].text, "1");
  // Only the first of the two blanks after 1014 separates, so the second stays at the front of the
  // text.
  EXPECT_EQ(run.actions[1].text, " 7 # kept") << "a set text is the rest of the line as it stands";
  EXPECT_EQ(run.actions[2].text, "");
  EXPECT_EQ(run.actions[3].text, "a\tb");
  EXPECT_EQ(run.actions[4].kind, Action::Key);
  // A key action without a control id gets id 0; the next one names 1010.
  EXPECT_EQ(run.actions[4].id, 0);
  EXPECT_EQ(run.actions[5].text, "shift+F1");
  EXPECT_EQ(run.actions[5].id, 1010);
  EXPECT_EQ(run.actions[5].line, 20);
  EXPECT_EQ(run.actions[7].kind, Action::Msgbox);
  EXPECT_EQ(parsed.commands[7].numbers, std::vector<long long>{1063});
  EXPECT_EQ(parsed.commands[7].text, "d:\\tools\\linarr.dll");
  EXPECT_EQ(parsed.commands[8].text, "data/some file.txt");
  // A relative path is joined to the scenario's folder, and an absolute one is returned unchanged.
  EXPECT_EQ(scenario::ResolvePath(parsed, parsed.commands[8].text), "dir/data/some file.txt");
  EXPECT_EQ(scenario::ResolvePath(parsed, "/abs/x"), "/abs/x");
}

// A scenario with a mistake, and the message that must name it.
struct BadCase {
  // This is a std::string so that a case can hold a NUL byte: the last one passes its length, 15,
  // since a plain literal would end at the NUL.
  std::string text;
  const char *message;
};

TEST(RunnerScenario, MistakesAreReportedWithFileAndLine) {
  const BadCase cases[] = {
      {"start\nfrobnicate\n", "bad.scn:2: unknown command \"frobnicate\""},
      {"| orphan\n", "bad.scn:1: a buffer line must follow a buffer command"},
      {"buffer a\n|text\n", "bad.scn:2: a buffer line is \"| text\" or a lone \"|\""},
      {"start\n  click 1\n", "bad.scn:2: an indented dialog action must follow a run command"},
      {"run Sort\nclick 1\n", "bad.scn:2: the dialog action \"click\" must be indented under a run command"},
      {"run Sort\n  key F3\n", "bad.scn:2: unknown key \"F3\""},
      {"run Sort\n  click one\n", "bad.scn:2: a control id must be a number, not \"one\""},
      {"select lines 1\n", "bad.scn:1: usage: select none"},
      {"select rows 1 2\n", "bad.scn:1: usage: select none"},
      {"fail alloc 0\n", "bad.scn:1: the allocation to fail must lie from 1"},
      {"fail everything\n", "bad.scn:1: usage: fail alloc N"},
      {"eol cr\n", "bad.scn:1: usage: eol lf | eol crlf"},
      {"tabs 0\n", "bad.scn:1: a tab stop must lie from 1"},
      {"event 1063 \"open\n", "bad.scn:1: the quoted text has no closing '\"'"},
      {"event 1063 \"\\q\"\n", "bad.scn:1: unknown escape \\q"},
      {"event 1063 \"\\x00\"\n", "bad.scn:1: a text cannot hold a NUL byte"},
      {"start now\n", "bad.scn:1: usage: start"},
      {std::string("buffer a\n| x\0y\n", 15), "bad.scn:2: the line holds a NUL byte"},
  };
  for (const BadCase &c : cases) {
    try {
      scenario::Parse(c.text, "bad.scn");
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const scenario::ScenarioError &error) {
      // rfind from position 0 matches only at the start, so the table may give just the beginning
      // of a long message.
      EXPECT_EQ(std::string(error.what()).rfind(c.message, 0), 0u) << error.what();
    }
  }
}

TEST(RunnerScenario, AnUnreadableFileIsAnError) {
  EXPECT_THROW(scenario::ReadFile("/nonexistent/linhost/none.scn"), scenario::ScenarioError);
}

TEST(RunnerScenario, QuotingRoundTripsEveryByteButNul) {
  std::string every;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int c = 1; c < 256; c++) every += static_cast<char>(c);
  std::string quoted = editor::Quote(every);
  size_t pos = 0;
  EXPECT_EQ(editor::Unquote(quoted, pos), every);
  // Unquote moves pos past the closing quote, so a caller can go on reading from there.
  EXPECT_EQ(pos, quoted.size());
  EXPECT_EQ(editor::Quote("D:\\TOOLS\\\"x\"\t\r\n\x01\x7f\xe9"),
            "\"D:\\\\TOOLS\\\\\\\"x\\\"\\t\\r\\n\\x01\\x7F\\xE9\"");
}

}  // namespace
