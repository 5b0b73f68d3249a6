/*
 * Records audio requests in memory instead of producing sound. Play appends an entry and updates
 * per-clip totals, and Stop, Pause and Resume flip flags on an entry found by voice id. The entry
 * list is bounded and drops its oldest items, while the totals keep counting, so Plays and
 * Transcript cover recent history and Count covers everything since the last Clear.
 */
#include "platform/audio/audio_backend.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace gp {

VoiceId RecordingAudioBackend::Play(const AudioPlayback& playback) {
  const VoiceId id = next_++;
  entries_.push_back({id, playback, false, false});
  auto it = counts_.find(playback.clip);
  if (it == counts_.end()) it = counts_.emplace(playback.clip, Counts{}).first;
  ++it->second.all;
  if (!playback.muted) ++it->second.heard;
  // Runs after counting, so a dropped entry stays in the totals: with capacity 2, a third play
  // evicts the first, yet Count still gives 3.
  Trim();
  return id;
}

void RecordingAudioBackend::Trim() {
  while (entries_.size() > capacity_) {
    entries_.pop_front();
    ++dropped_;
  }
}

void RecordingAudioBackend::SetCapacity(std::size_t capacity) {
  // At least one slot remains, so Play's new entry survives its own Trim.
  capacity_ = std::max<std::size_t>(1, capacity);
  Trim();
}

void RecordingAudioBackend::Clear() {
  // next_ is left alone, so ids from before the clear never match later entries.
  entries_.clear();
  counts_.clear();
}

RecordingAudioBackend::Entry* RecordingAudioBackend::FindMutable(VoiceId voice) {
  // Voices are handed out in order, so the entries are sorted by id.
  if (voice == 0) return nullptr;
  auto it = std::lower_bound(entries_.begin(), entries_.end(), voice,
                             [](const Entry& e, VoiceId v) { return e.voice < v; });
  // Null when the voice was trimmed or cleared, which makes Stop, Pause and Resume no-ops.
  return it != entries_.end() && it->voice == voice ? &*it : nullptr;
}

const RecordingAudioBackend::Entry* RecordingAudioBackend::Find(VoiceId voice) const {
  return const_cast<RecordingAudioBackend*>(this)->FindMutable(voice);
}

void RecordingAudioBackend::Stop(VoiceId voice) {
  if (Entry* e = FindMutable(voice)) e->stopped = true;
}

void RecordingAudioBackend::Pause(VoiceId voice) {
  if (Entry* e = FindMutable(voice)) e->paused = true;
}

void RecordingAudioBackend::Resume(VoiceId voice) {
  if (Entry* e = FindMutable(voice)) e->paused = false;
}

std::vector<AudioPlayback> RecordingAudioBackend::Plays(std::string_view clip) const {
  // An empty clip selects every kept entry, whereas Count looks it up as a literal name.
  std::vector<AudioPlayback> out;
  for (const Entry& e : entries_)
    if (clip.empty() || e.playback.clip == clip) out.push_back(e.playback);
  return out;
}

int RecordingAudioBackend::Count(std::string_view clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second.all;
}

int RecordingAudioBackend::CountHeard(std::string_view clip) const {
  auto it = counts_.find(clip);
  return it == counts_.end() ? 0 : it->second.heard;
}

void RecordingAudioBackend::SetBusMuted(AudioBus bus, bool muted) {
  // Recorded entries keep the muted value they were played with.
  muted_[static_cast<int>(bus)] = muted;
}

std::string_view AudioBusName(AudioBus bus) {
  return bus == AudioBus::Music ? "music" : "effects";
}

nlohmann::json RecordingAudioBackend::Transcript() const {
  auto out = nlohmann::json::array();
  for (const Entry& e : entries_) {
    const AudioPlayback& p = e.playback;
    out.push_back({{"clip", p.clip},
                   {"source", p.source},
                   {"position", {p.position.x, p.position.y, p.position.z}},
                   {"volume", p.volume},
                   {"time", p.time},
                   {"oneShot", p.oneShot},
                   {"loop", p.loop},
                   {"bus", AudioBusName(p.bus)},
                   {"muted", p.muted},
                   {"stopped", e.stopped}});
  }
  return out;
}

}  // namespace gp
