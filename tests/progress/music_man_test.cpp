// The match music: each match plays one track of its list, drawn from the run's seed, so the
// same run hears the same track and other runs hear the others.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/audio/audio_source.h"
#include "progress/music_man.h"
#include "tests/support/test_ring.h"

namespace grapplore {
namespace {

// What one match drew and played, copied out so that it can be compared after the ring is gone. An
// id of -1 means no MusicMan was found on the music object.
struct Heard {
  int id = -1;
  std::string played;  // the one track started, or empty
  int starts = 0;
};

// Runs one second of a match in a ring of its own, so two calls with the same seed share no scene
// or audio record. The checks are EXPECT because ASSERT needs a function returning void.
Heard MatchMusicOf(std::uint64_t seed) {
  test::RingOptions o;
  o.seed = seed;
  test::TestRing m(o);
  // Written before Open, so the match already starts with music on.
  keys::Music.Set(m.store(), "On");
  m.Open();
  m.StepSeconds(1.0);
  Heard h;
  auto* man = m.ui().music->GetComponent<MusicMan>();
  EXPECT_NE(man, nullptr);
  if (!man) return h;
  h.id = man->ID;
  // With several starts, played would hold the last clip, which is why the caller also checks that
  // starts is 1.
  for (const gp::AudioPlayback& p : m.audio().Plays())
    if (p.clip.starts_with("match_music")) {
      h.played = p.clip;
      ++h.starts;
    }
  EXPECT_EQ(man->AS.Get(), m.Source(m.ui().music)) << "its own source";
  EXPECT_LT(static_cast<std::size_t>(h.id), man->MusicList.size());
  // A failed EXPECT does not stop the function, so the range is tested again before indexing.
  if (h.id >= 0 && static_cast<std::size_t>(h.id) < man->MusicList.size()) {
    EXPECT_EQ(h.played, man->MusicList[h.id]->name) << "the track drawn is the one that plays";
  }
  return h;
}

TEST(MusicMan, EachMatchPlaysTheTrackItsSeedDrawsFromTheList) {
  std::set<int> drawn;
  for (std::uint64_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const Heard a = MatchMusicOf(seed);
    EXPECT_EQ(a.starts, 1) << "one track, started once";
    const Heard b = MatchMusicOf(seed);
    EXPECT_EQ(a.id, b.id) << "the same run draws the same track";
    drawn.insert(a.id);
  }
  // Twelve seeds need to give just two different tracks; repeats among them are fine.
  EXPECT_GT(drawn.size(), 1u) << "the runs draw different tracks";
}

TEST(MusicMan, AnEmptyListOrNoSourcePlaysNothingAndSaysSo) {
  gp::test::Headless h;
  MusicMan* empty = nullptr;
  MusicMan* sourceless = nullptr;
  h.LoadScene("S", [&](gp::Engine& e) {
    gp::GameObject* a = e.CreateObject("Empty");
    // Off, so the source adds no playback of its own to a record that must stay empty.
    a->AddComponent<gp::AudioSource>()->playOnAwake = false;
    empty = a->AddComponent<MusicMan>();
    gp::GameObject* b = e.CreateObject("Sourceless");
    // Has a one-track list, so the absent source is what stops it, and 0 is the one index in
    // range.
    sourceless = b->AddComponent<MusicMan>();
    sourceless->MusicList = {e.GetSystem<gp::AudioSystem>().Clip("match_music_1", 150.f)};
  });
  h.StepFrames(2);
  EXPECT_TRUE(h.engine().GetSystem<gp::AudioSystem>().recorder()->entries().empty());
  EXPECT_TRUE(h.log().Contains("MusicMan on Empty: no track to play"));
  EXPECT_TRUE(h.log().Contains("MusicMan on Sourceless: no audio source to play"));
  EXPECT_EQ(sourceless->ID, 0);
}

}  // namespace
}  // namespace grapplore
