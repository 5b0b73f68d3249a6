/*
 * Feeds script text to ParseScript and checks the commands, line numbers and error messages it
 * gives back; no command is run. Tables of single lines cover the accepted and the refused forms,
 * and longer texts cover line counting and stopping at a fault. The tests look at ok() first,
 * because the error is there to read only after a failed parse and the commands matter only after
 * a good one. The last test sends commands through Describe and parses them again, which holds the
 * two functions to one syntax.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/script.h"

namespace grapplore {
namespace {

using gp::NetworkReachability;
using gp::PointerPhase;

struct GoodLine {
  std::string line;
  Command expected;
};

TEST(ScriptParse, EachCommandParsesToItsValues) {
  // Quotes decide the type of a call's argument: bare -7 is an integer and bare true a bool, while
  // "42" and "true" in quotes stay strings. An await without a limit gets 60, and a pointer line
  // without an id gets the default of cmd::Pointer. A # starts a comment even straight after a
  // word, so "frames 5#no" reads as 5, but inside quotes it is plain text. Key names come out in
  // lower case: Escape becomes escape.
  const std::vector<GoodLine> cases = {
      {"scene \"Main Menu\"", cmd::Scene{"Main Menu"}},
      {"scene MainMenu   # straight to the menu", cmd::Scene{"MainMenu"}},
      {"   frames 10", cmd::Frames{10}},
      {"frames 0", cmd::Frames{0}},
      {"frames 5#no space before the comment", cmd::Frames{5}},
      {"seconds 1.5", cmd::Seconds{1.5}},
      {"seconds 2", cmd::Seconds{2.0}},
      {"\tseconds\t0.25\t", cmd::Seconds{0.25}},
      {"await \"out/go 1\"", cmd::Await{"out/go 1", 60}},
      {"await go 2.5", cmd::Await{"go", 2.5}},
      {"store set-int Coin 500", cmd::StoreSetInt{"Coin", 500}},
      {"store set-int Coin -3", cmd::StoreSetInt{"Coin", -3}},
      {"store set-int \"Level Stars\" +7", cmd::StoreSetInt{"Level Stars", 7}},
      {"store set-string Music \"On Air\"", cmd::StoreSetString{"Music", "On Air"}},
      {"store set-string Music On", cmd::StoreSetString{"Music", "On"}},
      {"store set-string Name \"say \\\"hi\\\" \\\\o/\"",
       cmd::StoreSetString{"Name", "say \"hi\" \\o/"}},
      {"store set-string Name \"\"", cmd::StoreSetString{"Name", ""}},
      {"store delete Coin", cmd::StoreDelete{"Coin"}},
      {"call \"Ring/Referee\" Ping", cmd::Call{"Ring/Referee", "Ping", {}}},
      {"call Ref SetLabel \"hello world\"",
       cmd::Call{"Ref", "SetLabel", std::string("hello world")}},
      {"call Ref SetLabel \"42\"", cmd::Call{"Ref", "SetLabel", std::string("42")}},
      {"call Ref SetLabel \"true\"", cmd::Call{"Ref", "SetLabel", std::string("true")}},
      {"call Ref SetFlag true", cmd::Call{"Ref", "SetFlag", true}},
      {"call Ref SetFlag false", cmd::Call{"Ref", "SetFlag", false}},
      {"call Ref SetCount -7", cmd::Call{"Ref", "SetCount", -7}},
      {"call Ref SetSpeed 2.5", cmd::Call{"Ref", "SetSpeed", 2.5f}},
      {"call Ref SetSpeed .5", cmd::Call{"Ref", "SetSpeed", 0.5f}},
      {"call Ref SetSpeed 1e3", cmd::Call{"Ref", "SetSpeed", 1000.f}},
      {"call Ref SetSpeed -0.0", cmd::Call{"Ref", "SetSpeed", -0.f}},
      {"call \"a # b\" Ping # the hash in quotes is part of the name",
       cmd::Call{"a # b", "Ping", {}}},
      {"click \"HUD/Punch\"", cmd::Click{"HUD/Punch"}},
      {"pointer down 10 20.5", cmd::Pointer{PointerPhase::Down, gp::Vec2{10.f, 20.5f}}},
      {"pointer drag \"Volume\"", cmd::Pointer{PointerPhase::Drag, std::string("Volume")}},
      {"pointer up 0 1080", cmd::Pointer{PointerPhase::Up, gp::Vec2{0.f, 1080.f}}},
      {"pointer 1 down 10 20", cmd::Pointer{PointerPhase::Down, gp::Vec2{10.f, 20.f}, 1}},
      {"pointer 0 up 5 6", cmd::Pointer{PointerPhase::Up, gp::Vec2{5.f, 6.f}, 0}},
      {"pointer 9 drag \"Volume\"", cmd::Pointer{PointerPhase::Drag, std::string("Volume"), 9}},
      {"key down Escape", cmd::Key{true, "escape"}},
      {"key up space", cmd::Key{false, "space"}},
      {"axis Horizontal -1", cmd::Axis{"Horizontal", -1.f}},
      {"axis Vertical 0.5", cmd::Axis{"Vertical", 0.5f}},
      {"network none", cmd::Network{NetworkReachability::None}},
      {"network online", cmd::Network{NetworkReachability::Online}},
      {"ads nofill", cmd::Ads{gp::AdAnswer::NoFill, std::nullopt}},
      {"ads fill rewarded", cmd::Ads{gp::AdAnswer::Fill, gp::AdFormat::Rewarded}},
      {"ads fail Interstitial", cmd::Ads{gp::AdAnswer::Fail, gp::AdFormat::Interstitial}},
      {"ads nofill appopen", cmd::Ads{gp::AdAnswer::NoFill, gp::AdFormat::AppOpen}},
      {"app pause", cmd::App{true}},
      {"app resume", cmd::App{false}},
      {"dump", cmd::Dump{}},
      {"dump \"out dir/state.json\"", cmd::Dump{std::string("out dir/state.json")}},
      {"dump out.json # after the match", cmd::Dump{std::string("out.json")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto parsed = ParseScript(c.line);
    // The message is read only when this check fails, which is when there is an error to read.
    ASSERT_TRUE(parsed.ok()) << parsed.error->message;
    // One line of text must give one command; stopping here keeps lines[0] from indexing an empty
    // list.
    ASSERT_EQ(parsed.lines.size(), 1u);
    EXPECT_EQ(parsed.lines[0].line, 1);
    // Describe turns both commands into script text, so a failure shows two lines that can be
    // compared by eye.
    EXPECT_TRUE(parsed.lines[0].command == c.expected)
        << "got " << Describe(parsed.lines[0].command) << ", want " << Describe(c.expected);
  }
}

struct BadLine {
  std::string line;
  std::string error;  // a part of the message
};

// The second word of a command counts as an argument, and such commands are counted twice. "store"
// alone fails the general range of 2 to 3; "store set-int Coin" has 2, passes that range and then
// fails the exact count of 3 for set-int.
TEST(ScriptParse, MalformedLinesNameTheFault) {
  // A bare integer after pointer is taken as an id and raises the expected count by one: "pointer
  // 1 down" has 2 arguments and needs 3 to 4. A quoted "1" is no id, so that line has 4 arguments
  // where 2 to 3 are allowed. Columns count from 1, which puts the open quote after "scene " at
  // column 7. Numbers must also fit their type: 1e400 is past a double, and 1e39 is past a float,
  // whose largest value is about 3.4e38.
  const std::vector<BadLine> cases = {
      {"jump 3", "unknown command 'jump'"},
      {"Frames 3", "unknown command 'Frames'"},
      {"\"frames\" 3", "starts with a command"},
      {"frames", "'frames' takes 1 argument, got 0"},
      {"frames 1 2", "'frames' takes 1 argument, got 2"},
      {"frames -1", "whole number of 0 or more"},
      {"frames 1.5", "whole number"},
      {"frames ten", "whole number"},
      {"frames \"3\"", "whole number"},
      {"frames 99999999999999999999", "whole number"},
      {"seconds -1", "0 or more"},
      {"seconds nan", "must be a number"},
      {"seconds inf", "must be a number"},
      {"seconds 1e400", "must be a number"},
      {"seconds 1..2", "must be a number"},
      {"await", "takes 1 to 2 arguments, got 0"},
      {"await \"\"", "must not be empty"},
      {"await go 0", "more than 0 and at most 86400"},
      {"await go -1", "more than 0 and at most 86400"},
      {"await go 1e9", "more than 0 and at most 86400"},
      {"await go soon", "must be a number"},
      {"scene", "takes 1 argument"},
      {"scene \"\"", "must not be empty"},
      {"scene \"Main Menu", "unterminated quote starting at column 7"},
      {"scene \"ends in a backslash\\", "unterminated quote"},
      {"scene \"Main\"Menu", "after the closing quote"},
      {"scene Main\"Menu\"", "quote inside a word"},
      {"scene \"bad \\n escape\"", "unknown escape \\n"},
      {"store", "takes 2 to 3 arguments"},
      {"store put Coin 1", "set-int, set-string or delete"},
      {"store set-int Coin", "takes 3 arguments, got 2"},
      {"store set-int Coin abc", "value must be an integer"},
      {"store set-int Coin 1.5", "value must be an integer"},
      {"store set-int Coin \"5\"", "value must be an integer"},
      {"store set-int Coin 99999999999", "out of range"},
      {"store set-string Music", "takes 3 arguments"},
      {"store delete", "takes 2 to 3 arguments, got 1"},
      {"store delete Coin Gems", "takes 2 arguments"},
      {"call \"Ref\"", "takes 2 to 3 arguments, got 1"},
      {"call Ref Ping 1 2", "takes 2 to 3 arguments, got 4"},
      {"call Ref SetLabel hello", "must be a quoted string, true, false, an integer or a decimal"},
      {"call Ref SetFlag True", "must be a quoted string"},
      {"call Ref SetCount 99999999999", "out of range"},
      {"call Ref SetSpeed 1e39", "out of range"},
      {"click", "takes 1 argument"},
      {"click A B", "takes 1 argument"},
      {"pointer hover 1 2", "down, drag or up"},
      {"pointer down", "takes 2 to 3 arguments"},
      {"pointer down x 2", "x must be a number"},
      {"pointer up 1 \"2\"", "y must be a number"},
      {"pointer 10 down 1 2", "pointer id 10 is outside 0 to 9"},
      {"pointer -1 down 1 2", "pointer id -1 is outside 0 to 9"},
      {"pointer 99999999999 down 1 2", "is out of range"},
      {"pointer 1 down", "takes 3 to 4 arguments"},
      {"pointer 1 2 3 4", "down, drag or up"},
      {"pointer 1 down 1 2 3", "takes 3 to 4 arguments"},
      {"pointer \"1\" down 1 2", "takes 2 to 3 arguments"},
      {"key press a", "down or up"},
      {"key down warp", "unknown key 'warp'"},
      {"key down", "takes 2 arguments"},
      {"axis Sideways 1", "unknown axis 'Sideways'"},
      {"axis horizontal 1", "unknown axis"},
      {"axis Horizontal fast", "axis value must be a number"},
      {"network wifi", "none or online"},
      {"network", "takes 1 argument"},
      {"ads", "takes 1 to 2 arguments"},
      {"ads maybe", "fill, nofill or fail"},
      {"ads none", "fill, nofill or fail"},
      {"ads fill popup", "banner, mrec, interstitial, rewarded or appopen"},
      {"app quit", "pause or resume"},
      {"app", "takes 1 argument"},
      {"dump a b", "takes 0 to 1 arguments"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto parsed = ParseScript(c.line);
    // Stops on a line that was wrongly accepted, since the checks below read the error.
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error->line, 1);
    // A search rather than a comparison, so the wording around the listed part can change without
    // breaking the table.
    EXPECT_NE(parsed.error->message.find(c.error), std::string::npos) << parsed.error->message;
  }
}

// A carriage return before the newline must not become part of the last word, and lines without a
// command must still move the count on.
TEST(ScriptParse, CountsLinesThroughCommentsBlanksAndCarriageReturns) {
  const std::string text =
      "# warm-up\r\n"
      "\r\n"
      "frames 3\r\n"
      "   # indented comment\n"
      "\n"
      "dump # at the end\n";
  auto parsed = ParseScript(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error->message;
  ASSERT_EQ(parsed.lines.size(), 2u);
  EXPECT_EQ(parsed.lines[0].line, 3);
  EXPECT_TRUE(parsed.lines[0].command == Command(cmd::Frames{3}));
  EXPECT_EQ(parsed.lines[1].line, 6);
  EXPECT_TRUE(parsed.lines[1].command == Command(cmd::Dump{}));
}

TEST(ScriptParse, StopsAtTheFirstBadLineWithItsNumber) {
  // The last text is built with a length because it holds a zero byte; built from the bare literal
  // it would end at "fra", and the byte would go untested.
  const std::vector<std::pair<std::string, int>> cases = {
      {"frames 1\n\n# note\nbogus\nalso bogus\n", 4},
      {"frames 1\nscene \"open\n", 2},
      {std::string("frames 1\nfra\0mes 2\n", 20), 2},
  };
  for (const auto& [text, line] : cases) {
    SCOPED_TRACE(text);
    auto parsed = ParseScript(text);
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error->line, line);
  }
}

// Nothing to run is not an error: the parse succeeds with an empty list. The last text also ends
// without a newline.
TEST(ScriptParse, EmptyAndCommentOnlyScriptsHoldNoCommands) {
  for (const std::string text : {"", "\n\n", "# only a comment\n  # another"}) {
    auto parsed = ParseScript(text);
    EXPECT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.lines.empty());
  }
}

// The command must survive, not the text: Describe may write a line in another form as long as it
// parses to an equal command.
TEST(ScriptParse, DescribedLinesParseBackToTheSameCommand) {
  // If 2.0 were written as 2, it would read back as an integer and no longer match. 1e-50 is below
  // the smallest float above zero, about 1.4e-45, and must still parse, unlike a value too large
  // for a float. Quotes and backslashes need their escapes written again, or the second parse
  // would end the text early or meet an unknown escape.
  const std::vector<std::string> lines = {
      "scene \"Level \\\"One\\\"\"",
      "store set-string \"a b\" \"c\\\\d\"",
      "call \"HUD/Punch Button\" SetLabel \"x y\"",
      "call R SetCount 3",
      "call Fightme \"a \\\"quoted\\\" name \\\\ here\"",  // found by fuzz_script_parser
      // Decimals read back as the same float, however small, and stay decimals.
      "call Fighter SetCount 000000000000000000000000000000.0000000000000003",  // fuzz, too
      "call Fighter SetScale 2.0",
      "call Fighter SetScale -0.5",
      "call Fighter SetScale 123456.789",
      "call Fighter SetScale 1e-50",
      "call Fighter SetScale 3.4e38",
      "pointer drag 12.5 40",
      "pointer up \"Some Object\"",
      "pointer 3 drag 12.5 40",
      "pointer 2 up \"Some Object\"",
      "dump \"a b.json\"",
      "await \"a b/go\" 0.25",
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line);
    auto first = ParseScript(line);
    ASSERT_TRUE(first.ok());
    // The second parse sees nothing but Describe's text, so a value that is dropped or rounded
    // there shows up as a difference below.
    auto again = ParseScript(Describe(first.lines[0].command));
    ASSERT_TRUE(again.ok()) << Describe(first.lines[0].command);
    EXPECT_TRUE(again.lines[0].command == first.lines[0].command);
  }
}

}  // namespace
}  // namespace grapplore
