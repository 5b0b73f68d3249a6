/*
 * Collects animation controllers from files, text or ready-made objects and hands them out by
 * name. Directory, file and text loading feed into one another and end in Add, which alone puts
 * controllers in the map and refuses a name already taken. Problems met on the way go through
 * Record, so they are both logged and kept.
 */
#include "platform/animation/animation_library.h"

#include <algorithm>
#include <system_error>

#include "platform/engine/log.h"

namespace gp {

void AnimationLibrary::Record(std::vector<AssetError> found) {
  for (auto& e : found) {
    spdlog::error("{}", e.text());
    errors_.push_back(std::move(e));
  }
}

int AnimationLibrary::LoadDirectory(const std::filesystem::path& directory) {
  std::error_code ec;
  // The error-code overloads are used throughout, so an unreadable path becomes a recorded error
  // and not an exception.
  if (!std::filesystem::is_directory(directory, ec)) {
    Record({{directory.string(), "", "not a readable directory"}});
    return 0;
  }
  std::vector<std::filesystem::path> files;
  for (std::filesystem::directory_iterator it(directory, ec), end; !ec && it != end;
       it.increment(ec)) {
    if (it->path().extension() != ".json") continue;
    std::error_code typeEc;
    // An entry whose type cannot be read is passed over without ending the listing.
    if (it->is_regular_file(typeEc)) files.push_back(it->path());
  }
  // A listing that breaks off still loads the files found up to then.
  if (ec) Record({{directory.string(), "", "listing failed: " + ec.message()}});
  // Directory order is unspecified, and the first controller to claim a name keeps it; sorting
  // makes the winner the same on each run.
  std::sort(files.begin(), files.end());
  int loaded = 0;
  for (const auto& f : files) loaded += LoadFile(f) ? 1 : 0;
  return loaded;
}

bool AnimationLibrary::LoadFile(const std::filesystem::path& file) {
  const std::string source = file.string();
  std::string text;
  if (auto why = ReadBoundedFile(file, kControllerLimits.maxBytes, text)) {
    Record({{source, "", "cannot be read: " + *why}});
    return false;
  }
  return LoadText(text, source);
}

bool AnimationLibrary::LoadText(std::string_view text, std::string_view source) {
  std::vector<AssetError> found;
  auto controller = ParseControllerText(text, source, found);
  Record(std::move(found));
  // Success depends on a controller coming back and its name being free, not on whether problems
  // were recorded.
  return controller && Add(std::move(controller), source);
}

bool AnimationLibrary::Add(std::shared_ptr<const AnimatorController> controller,
                           std::string_view source) {
  if (!controller) return false;
  // If a.json and b.json both define "Boss", b.json is refused and the error names a.json as the
  // holder.
  if (auto it = controllers_.find(controller->name); it != controllers_.end()) {
    Record(
        {{std::string(source), "",
          "controller name \"" + controller->name + "\" is already used by " + it->second.source}});
    return false;
  }
  // Copied first, because the controller pointer is moved from in the same call that needs the
  // name.
  const std::string name = controller->name;
  controllers_.emplace(name, Entry{std::move(controller), std::string(source)});
  return true;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Find(std::string_view name) const {
  auto it = controllers_.find(name);
  return it == controllers_.end() ? nullptr : it->second.controller;
}

std::vector<std::string> AnimationLibrary::names() const {
  std::vector<std::string> out;
  out.reserve(controllers_.size());
  // The map is ordered, so the names come out sorted.
  for (const auto& [name, entry] : controllers_) out.push_back(name);
  return out;
}

}  // namespace gp
