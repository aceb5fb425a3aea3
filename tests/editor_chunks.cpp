// Writing big buffers in chunks: the chunk writer behind a save and a print,
// the print's runs of whole lines, and the transcript's way with runs.
#include "editor/chunkwriter.h"
#include "platform/standin.h"
#include "support/editor_fixture.h"

namespace {

using Lines = std::vector<std::string>;
// The cases below give sizes relative to this limit, so they stay on the boundary if it changes.
constexpr size_t kChunk = editor::ChunkWriter::kChunkBytes;

// The chunks a writer hands on, and their concatenation.
struct Chunks {
  // Copies, because the string_view passed to the callback does not own its bytes.
  std::vector<std::string> each;
  std::string Joined() const {
    std::string all;
    for (const std::string &chunk : each) all += chunk;
    return all;
  }
};

// In the straddling case kChunk - 3 bytes are waiting when the parts 2 + 2 arrive. They would make
// kChunk + 1, so the waiting text goes out alone and the 4 bytes start the next chunk, which the
// last byte brings to 5.
TEST(ChunkWriterTest, PartsStayTogetherAndNoChunkOutgrowsItsSizeButForOneLongText) {
  struct Case {
    const char *name;
    // Each Append here may have one or two parts. The loop below passes no other number to the
    // writer, yet would still add their text to `expected`.
    std::vector<std::vector<size_t>> appends;  // per Append, its parts' sizes
    std::vector<size_t> chunkSizes;            // the chunks handed on
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"fits", {{3, 2}, {5}}, {10}},
      {"exactly one chunk", {{kChunk - 2, 2}}, {kChunk}},
      {"a line that would straddle the boundary moves whole", {{kChunk - 3}, {2, 2}, {1}}, {kChunk - 3, 5}},
      {"a text longer than a chunk has a chunk of its own", {{7}, {kChunk + 5, 1}, {4}}, {7, kChunk + 6, 4}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Chunks chunks;
    std::string expected;
    editor::ChunkWriter writer([&chunks](std::string_view chunk) {
      chunks.each.emplace_back(chunk);
      return true;
    });
    // Every part gets a letter of its own, so parts written in the wrong order fail the comparison
    // of the joined text, even where the sizes agree.
    char fill = 'a';
    for (const std::vector<size_t> &sizes : c.appends) {
      std::vector<std::string> parts;
      for (size_t size : sizes) parts.emplace_back(size, fill++);
      if (parts.size() == 1) writer.Append(parts[0]);
      if (parts.size() == 2) writer.Append({parts[0], parts[1]});
      for (const std::string &part : parts) expected += part;
    }
    // Finish hands on what is still waiting, so the chunks are compared after it. With nothing
    // appended it makes no chunk at all, not an empty one.
    EXPECT_TRUE(writer.Finish());
    std::vector<size_t> sizes;
    for (const std::string &chunk : chunks.each) sizes.push_back(chunk.size());
    EXPECT_EQ(sizes, c.chunkSizes);
    EXPECT_EQ(chunks.Joined(), expected);
  }
}

// Each Append fills a whole chunk, so three would be offered. The first refusal stops the calls
// for good, and Finish reports it as false.
TEST(ChunkWriterTest, AWriterThatRefusesAChunkGetsNoMore) {
  int calls = 0;
  editor::ChunkWriter writer([&calls](std::string_view) {
    calls++;
    return false;
  });
  for (int k = 0; k < 3; k++) writer.Append(std::string(kChunk, 'x'));
  EXPECT_FALSE(writer.Finish());
  EXPECT_EQ(calls, 1);
}

class DumpRunsTest : public EditorTest {
 protected:
  // The lines DumpBuffers gives, one by one.
  static Lines DumpedLines() {
    Lines lines;
    editor::DumpBuffers([&lines](const std::string &line) { lines.push_back(line); });
    return lines;
  }
};

TEST_F(DumpRunsTest, RunsHoldWholeLinesAndTheSameTextAsTheLineByLineDump) {
  // Several chunks of lines, an empty line, a line longer than a chunk, and
  // a second buffer with a selection.
  Lines first;
  // Lengths run from 0 to 60 and average about 30, which makes roughly 1.8 million bytes, with an
  // empty line at every 61st place.
  for (int k = 0; k < 60000; k++) first.push_back(std::string(k % 61, static_cast<char>('a' + k % 26)));
  first.push_back(std::string(kChunk + 10, 'L'));
  first.push_back("after the long line");
  editor::NewBuffer("first.txt", first);
  editor::NewBuffer("second.txt", {"b", "", "a"});
  editor::SelectLines(1, 2);

  std::vector<std::string> runs;
  editor::DumpBuffersInRuns([&runs](std::string_view run) { runs.emplace_back(run); });
  // Guards the test itself: with a single run the joined text would match without any division
  // having been tried.
  ASSERT_GT(runs.size(), 2u);
  std::string joined;
  for (const std::string &run : runs) {
    // A run ending in a line end cannot have cut a line in two, the one longer than a chunk
    // included.
    EXPECT_EQ(run.back(), '\n');
    joined += run;
  }
  std::string expected;
  // DumpBuffers gives lines without their line ends, while the runs carry them, so they are added
  // before comparing.
  for (const std::string &line : DumpedLines()) expected += line + "\n";
  EXPECT_EQ(joined, expected);
  EXPECT_EQ(DumpedLines().front(), "buffer \"first.txt\" none");
  EXPECT_EQ(DumpedLines().back(), "| a");
}

class EmitLinesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standin::Reset();
    standin::SetEventSink([this](const std::string &line) { lines.push_back(line); });
  }
  void TearDown() override { standin::Reset(); }
  Lines lines;
};

// The line ends are stripped, a bare "|" for an empty text line still counts as a line, and an
// empty run gives no line.
TEST_F(EmitLinesTest, WithoutARunSinkTheSinkGetsTheLinesOneByOne) {
  standin::EmitLines("| one\n|\n| three\n");
  standin::EmitLines("");
  EXPECT_EQ(lines, (Lines{"| one", "|", "| three"}));
}

TEST_F(EmitLinesTest, ARunSinkGetsTheRunWholeAndTheLineSinkNothing) {
  std::vector<std::string> runs;
  standin::SetEventRunSink([&runs](std::string_view run) { runs.emplace_back(run); });
  standin::EmitLines("| one\n| two\n");
  EXPECT_EQ(runs, std::vector<std::string>{"| one\n| two\n"});
  EXPECT_TRUE(lines.empty());
  // Reset drops the run sink: the next run reaches the line sink, set anew here, as single lines
  // again.
  standin::Reset();
  standin::SetEventSink([this](const std::string &line) { lines.push_back(line); });
  standin::EmitLines("| after reset\n");
  EXPECT_EQ(lines, Lines{"| after reset"});
}

using EmitLinesDeathTest = EmitLinesTest;

// The process ends instead of passing on a partial line, which the next run would otherwise
// continue.
TEST_F(EmitLinesDeathTest, ARunWhoseLastLineHasNoLineEndFailsLoudly) {
  EXPECT_DEATH(standin::EmitLines("| one\n| two"), "EmitLines: the last transcript line has no line end");
}

}  // namespace
