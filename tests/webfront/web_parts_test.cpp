// The browser front end's parts that need no browser: the keyboard's names, the game's pace on
// the display's frames, and when the save goes to the browser's storage.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "web/dom_keys.h"
#include "web/frame_pacer.h"
#include "web/save_sync.h"

namespace web {
namespace {

// Names are matched whole: a capital "J" comes out as "j", and "Escape" and "GoBack" share one
// engine key, but "Esc " with its trailing space matches nothing. An empty result means the engine
// has no key for it.
TEST(DomKeys, TheBrowsersKeyValuesAreTheEnginesKeys) {
  struct Case {
    const char* dom;
    const char* engine;
  };
  const Case cases[] = {
      {"a", "a"},
      {"J", "j"},
      {"z", "z"},
      {"0", "0"},
      {"7", "7"},
      {" ", "space"},
      {"Escape", "escape"},
      {"GoBack", "escape"},
      {"Enter", "return"},
      {"Tab", "tab"},
      {"Backspace", "backspace"},
      {"ArrowLeft", "left"},
      {"ArrowRight", "right"},
      {"ArrowUp", "up"},
      {"ArrowDown", "down"},
      // The browser's own keys and those the engine has no name for stay the browser's.
      {"F5", ""},
      {"F11", ""},
      {"Shift", ""},
      {"Control", ""},
      {"é", ""},
      {"-", ""},
      {"", ""},
      {"Esc ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EngineKeyForDomKey(c.dom), c.engine) << '"' << c.dom << '"';
}

TEST(DomKeys, APressTypesItsCharacterUnlessItIsAShortcut) {
  struct Case {
    const char* dom;
    bool ctrl, alt, meta;
    // UTF-8 text, so one character may take several bytes: "é" is two and "😀" four, yet each is
    // typed, while the two-byte "ab" is not. A length check in bytes would confuse them.
    std::string typed;
  };
  const Case cases[] = {
      {"a", false, false, false, "a"},
      {"A", false, false, false, "A"},
      {" ", false, false, false, " "},
      {"é", false, false, false, "é"},
      {"€", false, false, false, "€"},
      {"😀", false, false, false, "😀"},
      {"Backspace", false, false, false, std::string(1, gp::Input::kBackspace)},
      {"a", true, false, false, ""},  // Ctrl+A selects, it types nothing
      {"c", false, false, true, ""},
      {"x", false, true, false, ""},
      {"Enter", false, false, false, ""},
      {"ArrowLeft", false, false, false, ""},
      {"F5", false, false, false, ""},
      {"Tab", false, false, false, ""},
      {"", false, false, false, ""},
      {"\x7f", false, false, false, ""},
      {"ab", false, false, false, ""},  // two characters is a name, not a character
  };
  for (const Case& c : cases)
    EXPECT_EQ(TypedText(c.dom, c.ctrl, c.alt, c.meta), c.typed) << '"' << c.dom << '"';
}

TEST(FramePacer, AFasterDisplayPlaysTheGameAtItsOwnPace) {
  struct Case {
    const char* name;
    double refresh;  // the display's calls a second
    int calls;
    // A range, because wander at the edges can shift a frame. At 144 Hz a call comes every 6.9 ms;
    // waiting a full 16.7 ms from the last frame played would take every third call, about 480
    // frames in these ten seconds, so the pacer has to keep to the beat to reach 595.
    int dueLow, dueHigh;  // frames played over those calls
  };
  const Case cases[] = {
      {"60 Hz: every call", 60.0, 600, 600, 600},
      {"120 Hz: every other call", 120.0, 1200, 600, 601},
      {"144 Hz: about 60 a second", 144.0, 1440, 595, 605},
      {"30 Hz: every call, the game slows down", 30.0, 300, 300, 300},
  };
  for (const Case& c : cases) {
    FramePacer pacer(1.0 / 60.0);
    int due = 0;
    // (i * 7) % 3 - 1 runs through -1, 0, 1, so calls come a millisecond early, on time and a
    // millisecond late in turn, the same on every run.
    for (int i = 0; i < c.calls; ++i)
      // A display's beat wanders by up to a millisecond.
      if (pacer.Due(100.0 + i / c.refresh + ((i * 7) % 3 - 1) * 0.001)) ++due;
    EXPECT_GE(due, c.dueLow) << c.name;
    EXPECT_LE(due, c.dueHigh) << c.name;
  }
}

TEST(FramePacer, AfterAStallTheBeatStartsAgainInsteadOfCatchingUp) {
  FramePacer pacer(1.0 / 60.0);
  EXPECT_TRUE(pacer.Due(10.0));
  EXPECT_FALSE(pacer.Due(10.005));
  EXPECT_TRUE(pacer.Due(10.0167));
  // The tab was in the background for five seconds: one frame, then the usual pace.
  EXPECT_TRUE(pacer.Due(15.0));
  // Five seconds hold about 300 frames; a pacer that owed them would answer true here. The next
  // frame is instead due one period after 15.0, at about 15.0167.
  EXPECT_FALSE(pacer.Due(15.001));
  EXPECT_FALSE(pacer.Due(15.008));
  EXPECT_TRUE(pacer.Due(15.0167));
}

TEST(SaveSync, WhatAFrameWroteIsSyncedOnceAndAChangeDuringASyncFollowsIt) {
  SaveSync sync;
  // The first signature only sets the baseline that later ones are compared with.
  EXPECT_FALSE(sync.Changed("prefs.db 4096 1\n")) << "what the storage gave back is not written";
  EXPECT_FALSE(sync.Changed("prefs.db 4096 1\n"));
  EXPECT_TRUE(sync.Changed("prefs.db 4096 2\n")) << "a frame wrote: sync at once";
  EXPECT_TRUE(sync.inFlight());
  EXPECT_FALSE(sync.Changed("prefs.db 4096 2\n"));
  EXPECT_FALSE(sync.Changed("prefs.db 8192 3\n")) << "one sync at a time";
  EXPECT_FALSE(sync.Changed("prefs.db 8192 3\n"));
  // A true answer from Done starts the next sync itself, which is why started() reaches 2 with
  // only one true answer from Changed.
  EXPECT_TRUE(sync.Done(true)) << "the change made meanwhile goes next";
  EXPECT_FALSE(sync.Done(true)) << "and nothing after it";
  EXPECT_FALSE(sync.Changed("prefs.db 8192 3\n"));
  EXPECT_EQ(sync.started(), 2);
}

TEST(SaveSync, AFailedSyncIsTriedAgainByTheNextFrame) {
  SaveSync sync;
  sync.Changed("a 1 1\n");
  ASSERT_TRUE(sync.Changed("a 2 2\n"));
  // Done leaves the retry to the next Changed, which answers true for an unchanged signature
  // because the failed state was never stored.
  EXPECT_FALSE(sync.Done(false)) << "not in a loop";
  EXPECT_EQ(sync.failed(), 1);
  EXPECT_TRUE(sync.Changed("a 2 2\n")) << "the same state, still to be kept";
  EXPECT_FALSE(sync.Done(true));
  EXPECT_FALSE(sync.Changed("a 2 2\n"));
}

TEST(SaveSync, HidingThePageSyncsWhateverChangedAndWaitsForARunningSync) {
  SaveSync sync;
  sync.Changed("a 1 1\n");
  EXPECT_TRUE(sync.Flush()) << "nothing changed, but the page may not come back";
  // The refused call is remembered, and the first Done below turns it into the second sync.
  EXPECT_FALSE(sync.Flush()) << "one runs: another follows it";
  EXPECT_TRUE(sync.Done(true));
  EXPECT_FALSE(sync.Done(true));
  EXPECT_EQ(sync.started(), 2);
}

TEST(SaveSync, TheSignatureSeesEveryWriteToTheDirectory) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("grapplore-web-sync-" + std::to_string(::getpid()));
  // The process id keeps parallel runs apart; this clears what an earlier process with the same id
  // may have left.
  std::filesystem::remove_all(dir);
  EXPECT_EQ(DirectorySignature(dir), "") << "no directory yet";
  std::filesystem::create_directories(dir / "screenshots");
  const std::string empty = DirectorySignature(dir);
  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the signature is taken.
  std::ofstream(dir / "prefs.db") << "one";
  const std::string one = DirectorySignature(dir);
  EXPECT_NE(one, empty);
  // An entry holds the name and then the size in bytes: "one" gives 3.
  EXPECT_NE(one.find("prefs.db 3 "), std::string::npos) << one;
  std::ofstream(dir / "screenshots" / "a.png") << "x";
  const std::string two = DirectorySignature(dir);
  EXPECT_NE(two, one) << "files in folders count too";
  EXPECT_EQ(DirectorySignature(dir), two) << "nothing written, nothing changed";
  // Appending grows the file from 3 to 6 bytes, so the size alone changes the signature, however
  // close together the writes are.
  std::ofstream(dir / "prefs.db", std::ios::app) << "two";
  EXPECT_NE(DirectorySignature(dir), two);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace web
