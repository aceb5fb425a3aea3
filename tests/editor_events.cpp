// Published functions, event registrations, their faults, and delivering
// events to the extension's own handler.
#include <climits>
#include <cstdio>

#include "support/editor_fixture.h"
#include "library/exports.h"

namespace {

// A handler that records its calls and upper-cases the text's first byte.
std::vector<std::string> handled;
// The call is noted before the text is changed, so `handled` holds "1043 abc" while the sender
// gets back "Xbc". The 7 lets a test see that the handler's own result came through.
HostLong RecordingHandler(HostLong event, char *text) {
  handled.push_back(std::to_string(event) + " " + text);
  text[0] = 'X';
  return 7;
}

class EditorEvents : public EditorTest {
 protected:
  // `handled` outlives a single test, so it is emptied here. The resolver stands in for looking a
  // handler up by name in a loaded library, and null means there is no such function.
  void SetUp() override {
    EditorTest::SetUp();
    handled.clear();
    editor::SetHandlerResolver([](const std::string &name) -> editor::EventHandlerProc {
      if (name == "Recorder") return RecordingHandler;
      if (name == "_UnInitSort") return _UnInitSort;
      return nullptr;
    });
  }
};

// Handles count up from 1 in order of registration, and removing handle 1 leaves the second
// registration in place. The published name is the second word of the declaration, so "long", its
// return type, does not count as published.
TEST_F(EditorEvents, PublishingAndRegisteringAreInTheTranscript) {
  EditorOp_HostExportFunction("long Recorder long long");
  HostHandle first = EditorOp_HostRegisterEventHandler(1063, 0, "Recorder");
  HostHandle second = EditorOp_HostRegisterEventHandler(1043, 0, "Recorder");
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);
  EditorOp_HostUnregisterEventHandler(1);
  EXPECT_EQ(transcript,
            (std::vector<std::string>{"export \"long Recorder long long\"", "register 1063 \"Recorder\" = 1",
                                      "register 1043 \"Recorder\" = 2", "unregister 1"}));
  ASSERT_EQ(editor::Registrations().size(), 1u);
  EXPECT_EQ(editor::Registrations()[0].event, 1043);
  EXPECT_TRUE(editor::IsPublished("Recorder"));
  EXPECT_FALSE(editor::IsPublished("long"));
}

// The fault waits for its own event: 1043 passes and gets handle 1, the first 1063 gets 0, and the
// next 1063 gets 2 because the failure used up no handle. The failed attempt still has its
// transcript line, with "= 0".
TEST_F(EditorEvents, FailRegisterFailsTheNextRegistrationForThatEventOnce) {
  editor::FailRegister(1063);
  EXPECT_EQ(EditorOp_HostRegisterEventHandler(1043, 0, "Recorder"), 1u) << "another event is not touched";
  EXPECT_EQ(EditorOp_HostRegisterEventHandler(1063, 0, "Recorder"), 0u);
  EXPECT_EQ(EditorOp_HostRegisterEventHandler(1063, 0, "Recorder"), 2u) << "handles count successes only";
  EXPECT_EQ(transcript[1], "register 1063 \"Recorder\" = 0");
}

// Zero is what a failed registration returns, so passing it on to unregister is harmless. A handle
// that was never given out, one already unregistered, and a second argument of 1 when registering
// all throw.
TEST_F(EditorEvents, UnregisteringHandleZeroDoesNothingButBadHandlesAreMisuse) {
  EditorOp_HostRegisterEventHandler(1063, 0, "Recorder");
  EditorOp_HostUnregisterEventHandler(0);
  EXPECT_EQ(editor::Registrations().size(), 1u);
  EXPECT_THROW(EditorOp_HostUnregisterEventHandler(2), editor::HostMisuse);
  EditorOp_HostUnregisterEventHandler(1);
  EXPECT_THROW(EditorOp_HostUnregisterEventHandler(1), editor::HostMisuse);
  EXPECT_THROW(EditorOp_HostRegisterEventHandler(1063, 1, "Recorder"), editor::HostMisuse);
}

// The handler works on the caller's own string, so its change is visible after SendEvent. An empty
// optional means that no handler was registered, which keeps that case apart from a handler that
// returned 0.
TEST_F(EditorEvents, EventsReachTheRegisteredHandlerWithAWritableText) {
  EditorOp_HostExportFunction("long Recorder long long");
  EditorOp_HostRegisterEventHandler(1043, 0, "Recorder");
  std::string text = "abc";
  std::optional<HostLong> result = editor::SendEvent(1043, text);
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, 7);
  EXPECT_EQ(text, "Xbc");
  EXPECT_EQ(handled, std::vector<std::string>{"1043 abc"});
  std::string other = "abc";
  EXPECT_FALSE(editor::SendEvent(1063, other).has_value()) << "nothing registered for 1063";
}

// Registering an unpublished name is accepted. The misuse shows when the event is sent, and it is
// thrown before the handler runs.
TEST_F(EditorEvents, AHandlerThatWasNeverPublishedIsMisuse) {
  EditorOp_HostRegisterEventHandler(1043, 0, "Recorder");
  std::string text = "abc";
  EXPECT_THROW(editor::SendEvent(1043, text), editor::HostMisuse);
  EXPECT_TRUE(handled.empty());
}

// _init publishes two functions and makes two registrations. Sending 1063 with the library's path
// runs _UnInitSort, which removes both registrations, its own included, while the event is still
// being delivered, so SendEvent must not rely on the list staying unchanged during the call. The
// path comes back in upper case.
TEST_F(EditorEvents, TheExtensionUnregistersWhenItsLibraryIsUnloaded) {
  _init();
  EXPECT_EQ(editor::Exports(), (std::vector<std::string>{"Sort", "long _UnInitSort long long"}));
  ASSERT_EQ(editor::Registrations().size(), 2u);
  std::string text = "d:\\tools\\linarr.dll";
  EXPECT_EQ(editor::SendEvent(1063, text), std::optional<HostLong>(0));
  EXPECT_EQ(text, "D:\\TOOLS\\LINARR.DLL");
  EXPECT_TRUE(editor::Registrations().empty());
  EXPECT_EQ(editor::MessageLine(), std::vector<std::string>{"Sort Unloaded!"});
  // The last three lines are compared because _init has already written its own. They fix the
  // order: the message first, then the handles released newest first.
  std::vector<std::string> tail(transcript.end() - 3, transcript.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"message \"Sort Unloaded!\"", "unregister 2", "unregister 1"}));
}

// Seven texts are shown and four reach the transcript. The reading, sorting and inserting progress
// texts are left out. "Preparing for Sort..." stays although a progress text begins with the same
// words, and so does "3 Sorting (not progress)", where the word is not at the start.
TEST_F(EditorTest, TheMessageLineKeepsEveryTextAndQuietProgressOnlyThinsTheTranscript) {
  editor::SetQuietProgress(true);
  // A window's observer hears of every text, progress texts too, and reads
  // the last one formatted.
  std::vector<std::string> observed;
  // The observer takes no argument and asks for LastMessage, so the new text must be stored before
  // the observer is called.
  editor::SetMessageObserver([&observed] { observed.push_back(editor::LastMessage()); });
  EXPECT_EQ(editor::LastMessage(), "");
  EditorOp_HostShowMessage("Preparing for Sort...");
  EditorOp_HostShowMessageFormatted(0, "Preparing for Sort (reading line %lu)...", 50ul);
  EditorOp_HostShowMessageFormatted(0, "Sorting (%d - %d) Depth: %ld...", 0, 190, 1l);
  EditorOp_HostShowMessageFormatted(0, "Inserting (line %lu)...", 100ul);
  EditorOp_HostShowMessageFormatted(0, "Line %d of %d", -1, 2);
  EditorOp_HostShowMessageFormatted(0, "%d Sorting (%s)", 3, "not progress");
  EditorOp_HostShowMessage("Sort complete");
  EXPECT_EQ(observed, editor::MessageLine());
  EXPECT_EQ(editor::MessageLine(),
            (std::vector<std::string>{"Preparing for Sort...", "Preparing for Sort (reading line 50)...",
                                      "Sorting (0 - 190) Depth: 1...", "Inserting (line 100)...",
                                      "Line -1 of 2", "3 Sorting (not progress)", "Sort complete"}));
  EXPECT_EQ(transcript,
            (std::vector<std::string>{"message \"Preparing for Sort...\"", "message \"Line -1 of 2\"",
                                      "message \"3 Sorting (not progress)\"", "message \"Sort complete\""}));
  // The first argument must be 0; a 1 is refused as misuse.
  EXPECT_THROW(EditorOp_HostShowMessageFormatted(1, "x"), editor::HostMisuse);
}

// The message line formats integer conversions itself; it must write what
// the C library writes, at the limits of each type too, and leave every
// other format to the library.
TEST_F(EditorTest, FormattedMessagesMatchTheCLibrary) {
  char expected[128];
  // The same values go to snprintf and to the host, so their types must fit the format exactly, as
  // in 1l for %ld. A text over 127 characters would be cut in `expected` and fail to match.
  auto check = [&](const char *format, auto... values) {
    std::snprintf(expected, sizeof expected, format, values...);
    EditorOp_HostShowMessageFormatted(0, format, values...);
    EXPECT_EQ(editor::MessageLine().back(), expected) << format;
  };
  check("Sorting (%d - %d) Depth: %ld...", 0, 2147483647, 1l);
  // INT_MIN has no positive counterpart in an int, so a formatter that simply negates the value
  // would overflow here. LONG_MIN below tests the same for long.
  check("%d %d %i", -1, INT_MIN, -42);
  check("%ld %ld %li", LONG_MIN, LONG_MAX, -7l);
  check("%u %u", 0u, UINT_MAX);
  check("%lu|%lu", 0ul, ULONG_MAX);
  check("100%% done: %d%%", 9);
  check("no conversions at all");
  check("%5d|%-3d|%x|%s", 42, 7, 255u, "text");  // left to the library
}

// The message line knows the format given last by where it lay and what it
// held; a caller's buffer rewritten between calls must be read as it stands
// at each call, shorter, longer or no longer of integers alone.
TEST_F(EditorTest, AFormatIsReadAsItStandsAtEachCall) {
  char buffer[64];
  char other[64];
  struct Call {
    char *at;
    const char *format;
  };
  const Call calls[] = {
      {buffer, "Sorting (%d - %d) Depth: %ld..."},
      {buffer, "Sorting (%d - %d) Depth: %ld..."},
      {buffer, "Sorting (%d - %d) Depth: %ld!.."},  // one character changed
      {buffer, "Sorting (%d - %d)%ld"},             // shorter
      {other, "Sorting (%d - %d)%ld"},              // the same text elsewhere
      {buffer, "Sorting (%d - %d)%ld and more"},    // longer, where the shorter one lay
      {buffer, "Sorting (%x - %d)%ld"},             // left to the library
      {buffer, "Sorting (%d - %d)%ld"},
  };
  std::vector<std::string> expected;
  for (const Call &call : calls) {
    std::snprintf(call.at, sizeof buffer, "%s", call.format);
    EditorOp_HostShowMessageFormatted(0, call.at, 10, 20, 3l);
    char text[128];
    std::snprintf(text, sizeof text, call.format, 10, 20, 3l);
    expected.push_back(text);
    EXPECT_EQ(editor::LastMessage(), text) << call.format;
  }
  EXPECT_EQ(editor::MessageLine(), expected);
  editor::Reset();  // a new session forgets the last format with every text
  std::snprintf(buffer, sizeof buffer, "%s", "Line %d of %d");
  EditorOp_HostShowMessageFormatted(0, buffer, 1, 2);
  EXPECT_EQ(editor::MessageLine(), std::vector<std::string>{"Line 1 of 2"});
}

// The handle given by the host lasts until Reset, which brings back the fixed one, so a test that
// sets it does not affect a later one that resets.
TEST_F(EditorTest, TheMainWindowIsTheFixedHandleUnlessTheHostGivesItsOwn) {
  EXPECT_EQ(EditorOp_HostMainWindow(), editor::kMainWindow);
  editor::SetMainWindow(0x1234);  // a host with a frame window of its own
  EXPECT_EQ(EditorOp_HostMainWindow(), 0x1234u);
  editor::Reset();
  EXPECT_EQ(EditorOp_HostMainWindow(), editor::kMainWindow);
}

}  // namespace
