/*
 * Reports memory in MB and a device name, from configured overrides first and the operating system
 * second. Configure replaces both overrides, and loading from a file ends in it on success and
 * failure alike. System values are read on the first query that needs them and kept apart from the
 * overrides, so clearing an override brings them back.
 */
#include "platform/services/system_info.h"

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/log.h"
#include "platform/engine/quoted_text.h"
#include "platform/services/settings.h"

namespace gp {
namespace {

constexpr std::string_view kUnknownName = "unknown";

// "device.memoryMB" may be written nested ({"device": {"memoryMB": ...}}) or as one flat key.
const nlohmann::json* Lookup(const nlohmann::json& settings, std::string_view key) {
  const nlohmann::json* node = &settings;
  std::string_view rest = key;
  // For "device.memoryMB" the first pass steps into "device" and the second returns its
  // "memoryMB". A missing part or a non-object on the way ends the walk and the whole key is tried
  // at the top level, so the nested form wins when both exist.
  while (node->is_object()) {
    const std::size_t dot = rest.find('.');
    auto it = node->find(std::string(rest.substr(0, dot)));
    if (it == node->end()) break;
    if (dot == std::string_view::npos) return &*it;
    node = &*it;
    rest.remove_prefix(dot + 1);
  }
  auto flat = settings.find(std::string(key));
  return flat != settings.end() ? &*flat : nullptr;
}

}  // namespace

void SystemInfo::Configure(const nlohmann::json& settings) {
  // Cleared before any check, so an earlier override does not outlive settings that lack the key
  // or hold a bad value.
  memoryOverride_.reset();
  nameOverride_.reset();
  if (!settings.is_object()) {
    spdlog::warn("SystemInfo: the settings are not a JSON object; using the system's values");
    return;
  }
  if (const nlohmann::json* mem = Lookup(settings, kMemoryKey)) {
    const bool whole =
        mem->is_number_integer() ||
        (mem->is_number_float() && std::floor(mem->get<double>()) == mem->get<double>());
    // The range is tested before the cast, since converting an out-of-range double to int is
    // undefined. 4096 and 4096.0 pass; 4096.5, 0 and a text do not.
    const double v = mem->is_number() ? mem->get<double>() : 0.0;
    if (whole && v > 0 && v <= std::numeric_limits<int>::max())
      memoryOverride_ = static_cast<int>(v);
    else
      spdlog::warn(
          "SystemInfo: setting {} must be a whole number of MB above 0, not {}; using "
          "the system's value",
          kMemoryKey, mem->dump());
  }
  if (const nlohmann::json* name = Lookup(settings, kNameKey)) {
    if (name->is_string() && !name->get<std::string>().empty())
      nameOverride_ = name->get<std::string>();
    else
      spdlog::warn(
          "SystemInfo: setting {} must be a non-empty text, not {}; using the system's "
          "name",
          kNameKey, QuotedText(name->dump()));
  }
}

bool SystemInfo::ConfigureFromFile(const std::string& path) {
  std::string text;
  if (auto why = ReadBoundedFile(path, kSettingsLimits.maxBytes, text)) {
    spdlog::error("SystemInfo: settings file {} cannot be read ({}); using the system's values",
                  path, *why);
    Configure(nlohmann::json::object());
    return false;
  }
  nlohmann::json settings;
  if (auto error = ParseBoundedJson(text, "settings file " + path, kSettingsLimits, settings)) {
    spdlog::error("SystemInfo: {}; using the system's values", *error);
    Configure(nlohmann::json::object());
    return false;
  }
  // True means the file parsed; a setting in it may still have been refused with a warning.
  Configure(settings);
  return true;
}

void SystemInfo::SetMeminfoPath(std::string path) {
  meminfoPath_ = std::move(path);
  // The kept size came from the old path; dropping it makes the next system lookup read the new
  // one.
  systemMemory_.reset();
}

std::optional<int> SystemInfo::ParseMemTotalMB(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    constexpr std::string_view kLabel = "MemTotal:";
    if (!line.starts_with(kLabel)) continue;
    line.remove_prefix(kLabel.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    // from_chars skips no blanks, hence the trimming above. "MemTotal: 16384000 kB" gives 16384000
    // / 1024 = 16000; a bad number or another unit ends the search with no value.
    long long kb = 0;
    auto [rest, ec] = std::from_chars(line.data(), line.data() + line.size(), kb);
    if (ec != std::errc() || kb <= 0) return std::nullopt;
    std::string_view unit(rest, static_cast<std::size_t>(line.data() + line.size() - rest));
    while (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
    if (!unit.starts_with("kB")) return std::nullopt;
    const long long mb = kb / 1024;
    if (mb > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(mb);
  }
  return std::nullopt;
}

int SystemInfo::systemMemorySize() const {
  if (memoryOverride_) return *memoryOverride_;
  if (!systemMemory_) {
    std::ifstream in(meminfoPath_);
    std::ostringstream text;
    text << in.rdbuf();
    // A failure is kept as 0, so the file is not reopened, nor the warning repeated, until the
    // path changes.
    systemMemory_ = in ? ParseMemTotalMB(text.str()).value_or(0) : 0;
    if (*systemMemory_ == 0)
      spdlog::warn("SystemInfo: no memory size in {}; reporting 0 MB", meminfoPath_);
  }
  return *systemMemory_;
}

std::string SystemInfo::deviceName() const {
  if (nameOverride_) return *nameOverride_;
  if (!systemName_) {
    // Zeroed, with one byte held back below, because gethostname may leave a truncated name
    // unterminated.
    char buf[256] = {};
    if (gethostname(buf, sizeof buf - 1) == 0 && buf[0] != '\0')
      systemName_ = std::string(buf);
    else
      systemName_ = std::string(kUnknownName);
  }
  return *systemName_;
}

}  // namespace gp
