#include "web/save_sync.h"

#include <algorithm>
#include <vector>

namespace web {

std::string DirectorySignature(const std::filesystem::path& dir) {
  std::error_code ec;
  std::vector<std::string> lines;
  for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    std::error_code fileEc;
    if (!it->is_regular_file(fileEc)) continue;
    const auto size = it->file_size(fileEc);
    const auto time = it->last_write_time(fileEc).time_since_epoch().count();
    if (fileEc) continue;  // gone between the listing and the look
    lines.push_back(it->path().lexically_relative(dir).string() + " " + std::to_string(size) + " " +
                    std::to_string(static_cast<long long>(time)));
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

bool SaveSync::Changed(const std::string& signature) {
  current_ = signature;
  if (!known_) {
    // The first look is at what IndexedDB just gave back: nothing to write.
    known_ = true;
    synced_ = signature;
    return false;
  }
  if (signature == synced_) return false;
  if (inFlight_) {
    again_ = true;
    return false;
  }
  return Start();
}

bool SaveSync::Flush() {
  if (inFlight_) {
    again_ = true;
    return false;
  }
  return Start();
}

bool SaveSync::Done(bool ok) {
  inFlight_ = false;
  if (!ok) {
    ++failed_;
    synced_.clear();  // nothing of it is known to be kept
  }
  // A failed one is tried again with the next frame's report, not at once: a browser that keeps
  // refusing (its storage full) is asked once a frame, not in a loop.
  const bool again = again_ || (ok && current_ != synced_);
  again_ = false;
  return again ? Start() : false;
}

bool SaveSync::Start() {
  synced_ = current_;
  inFlight_ = true;
  ++started_;
  return true;
}

}  // namespace web
