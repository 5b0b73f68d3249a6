/*
 * Turns the command line into RunOptions, or into an exit code and a message for the caller to
 * print. ParseCommandLine lets CLI11 split and convert the arguments, into locals where a value
 * needs a further check, then tests those values and copies them over. The parse has to come
 * first, because the later checks ask the parser which options were given. After an error the
 * options may be partly filled, so they are for use only when no exit code is set.
 */
#include "app/options.h"

#include <pwd.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include <spdlog/fmt/fmt.h>
#include <CLI/CLI.hpp>

#include "app/shown_text.h"
#include "platform/services/settings.h"

namespace grapplore {

// BuildId in replay.cpp starts with this text, so a new version number alone makes earlier input
// logs unfit for replay.
std::string VersionText() {
  return std::string("grapplore ") + GRAPPLORE_VERSION;
}

std::filesystem::path DefaultDataDir() {
  // XDG says relative values are to be ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return std::filesystem::path(xdg) / "grapplore";
  std::filesystem::path home;
  // An empty HOME counts as unset and leads on to the password database.
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir && *pw->pw_dir) {
    // The path copies the name, so it no longer depends on the static record getpwuid returns.
    home = pw->pw_dir;
  }
  // Without this test the result would be the relative path .local/share/grapplore, under whatever
  // directory the program was started in.
  if (home.empty()) return {};
  return home / ".local" / "share" / "grapplore";
}

std::optional<std::string> CheckFrameTime(double dt) {
  // Both ends are allowed: 0.0001 and 1 pass, 0 and infinity do not. The lower limit also keeps 1
  // / dt finite for callers that want a frame rate.
  if (std::isfinite(dt) && dt >= kMinFrameTime && dt <= kMaxFrameTime) return std::nullopt;
  return fmt::format("--dt must be from {} to {} second, got {}", kMinFrameTime, kMaxFrameTime, dt);
}

CLI::Validator WholeNumberIn(std::int64_t lo, std::int64_t hi) {
  // The largest int64 as `hi` means no upper limit, so --frames reads "of 0 or more" instead of
  // showing a 19-digit number.
  const std::string range = hi == std::numeric_limits<std::int64_t>::max()
                                ? fmt::format("of {} or more", lo)
                                : fmt::format("from {} to {}", lo, hi);
  // The lambda holds copies of the limits and the text, because the validator is used after this
  // function has returned.
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        std::int64_t value = 0;
        const char* end = text.data() + text.size();
        auto [stop, ec] = std::from_chars(text.data(), end, value);
        // Too large a number is let through here so that it gets the range message below:
        // from_chars still stops after its last digit. "12abc" stops early and is refused as not a
        // number.
        if (text.empty() || stop != end ||
            (ec != std::errc() && ec != std::errc::result_out_of_range))
          return fmt::format("not a number: must be a whole number {}, got '{}'", range,
                             Shown(text));
        if (ec == std::errc::result_out_of_range || value < lo || value > hi)
          return fmt::format("not in range: must be a whole number {}, got '{}'", range,
                             Shown(text));
        // An empty string is how a CLI11 check says the value is good.
        return {};
      },
      "N");
}

// Writes `width` and `height` only on success, so a caller's defaults survive a bad text.
std::optional<std::string> ParseWindowSize(std::string_view text, int& width, int& height) {
  constexpr int kSmallest = 160, kLargest = 7680;
  const auto x = text.find_first_of("xX");
  int w = 0, h = 0;
  bool good = x != std::string_view::npos;
  if (good) {
    const char* end = text.data() + text.size();
    // The first number must stop exactly at the x and the second at the end of the text.
    // "1280x720" gives 1280 and 720; "1280 x720", "x720" and "1280x720px" fail.
    auto [wEnd, wErr] = std::from_chars(text.data(), text.data() + x, w);
    auto [hEnd, hErr] = std::from_chars(text.data() + x + 1, end, h);
    good = wErr == std::errc() && hErr == std::errc() && wEnd == text.data() + x && hEnd == end;
  }
  if (!good || w < kSmallest || h < kSmallest || w > kLargest || h > kLargest)
    return fmt::format("--window must be WIDTHxHEIGHT, each from {} to {} pixels, got '{}'",
                       kSmallest, kLargest, text);
  width = w;
  height = h;
  return std::nullopt;
}

ParseOutcome ParseCommandLine(int argc, const char* const* argv, RunOptions& options,
                              const std::vector<OptionsExtension>& extensions) {
  CLI::App app{"Grapplore, a ring-wrestling game. Headless runs play on a virtual clock.",
               "grapplore"};
  app.set_version_flag("--version", VersionText());
  app.add_flag("--headless", options.headless, "Run without a window on the virtual clock");
  // Read as text: the unsigned conversion would quietly wrap "-1" round to the largest seed.
  std::string seedText;
  app.add_option("--seed", seedText, "Seed of the engine's random numbers (default 1)")
      ->type_name("N");
  std::string dataDir;
  app.add_option("--data-dir", dataDir,
                 "Where the game keeps prefs.db (default $XDG_DATA_HOME/grapplore, else "
                 "~/.local/share/grapplore)")
      ->type_name("DIR");
  std::string script;
  app.add_option("--script", script, "Automation script to run")->type_name("FILE");
  app.add_option("--dt", options.dt, "Real seconds per frame of the virtual clock (default 1/60)")
      ->type_name("SECONDS");
  // -1 stands for "not given". The check below admits only 0 and up, so the user cannot enter it.
  std::int64_t frames = -1;
  app.add_option("--frames", frames, "Stop after this many frames")
      ->type_name("N")
      ->check(WholeNumberIn(0, std::numeric_limits<std::int64_t>::max()));
  std::string assetsDir;
  app.add_option("--assets-dir", assetsDir,
                 "Where the game's data is: animation controllers and the rest (default the "
                 "build's assets directory)")
      ->type_name("DIR");
  std::string settings;
  app.add_option("--settings", settings,
                 "JSON file of settings laid over assets/settings.json (probes, remote "
                 "configuration, ad network, links)")
      ->type_name("FILE");
  // An explicit 0 is refused; hashing is switched off by leaving the option out, which keeps the
  // default of 0.
  app.add_option("--hash-every", options.hashEvery,
                 "Print the state hash every N frames and at the end of the run")
      ->type_name("N")
      ->check(CLI::PositiveNumber);
  std::string recordInputs, replay;
  app.add_option("--record-inputs", recordInputs,
                 "Write every input the run receives to FILE, for --replay")
      ->type_name("FILE");
  // A log already carries the inputs that a recorded script produced, so the two options cannot be
  // combined.
  app.add_option("--replay", replay,
                 "Play the inputs of a --record-inputs log, on a store in memory, to the same "
                 "final state hash")
      ->type_name("FILE")
      ->excludes("--script");
  std::string video;
  app.add_option("--record", video,
                 "Write a video of the run's window to FILE.mp4 through the ffmpeg program, one "
                 "picture per frame")
      ->type_name("FILE.mp4");
  std::string window;
  app.add_option("--window", window, "Size of the window in pixels (default 1280x720)")
      ->type_name("WxH");
  // Extensions add their flags before the parse, so these are recognised and appear in --help.
  // State they capture has to live until the parse is over.
  for (const auto& extend : extensions) extend(app);

  // CLI11 reports help and version by exception too. Those types derive from ParseError, so their
  // handlers must stand before the general one or --help would end as an error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return {0, app.help()};
  } catch (const CLI::CallForAllHelp&) {
    return {0, app.help("", CLI::AppFormatMode::All)};
  } catch (const CLI::CallForVersion& e) {
    return {0, std::string(e.what()) + "\n"};
  } catch (const CLI::ParseError& e) {
    return {1, fmt::format("grapplore: {}\nRun with --help for the options.\n",
                           Shown(e.what(), kLongestMessage))};
  }

  if (auto bad = CheckFrameTime(options.dt)) return {1, fmt::format("grapplore: {}\n", *bad)};
  // The count matters: without --window the text is empty and would fail as a size.
  if (app.count("--window"))
    if (auto bad = ParseWindowSize(window, options.windowWidth, options.windowHeight))
      return {1, fmt::format("grapplore: {}\n", *bad)};
  // An explicit empty value is refused here; further down an empty string means "not given" and
  // would select the default directory.
  if (app.count("--data-dir") && dataDir.empty())
    return {1, "grapplore: --data-dir needs a directory\n"};
  if (app.count("--script") && script.empty()) return {1, "grapplore: --script needs a file\n"};
  if (app.count("--record")) {
    if (video.empty()) return {1, "grapplore: --record needs a file name\n"};
    options.recordVideo = video;
  }
  if (app.count("--record-inputs") && recordInputs.empty())
    return {1, "grapplore: --record-inputs needs a file\n"};
  if (app.count("--replay") && replay.empty()) return {1, "grapplore: --replay needs a file\n"};
  if (!recordInputs.empty()) options.recordInputs = recordInputs;
  if (!replay.empty()) options.replay = replay;
  // For a replay, RunMain takes the log's seed and frame time only where these flags are false.
  options.seedGiven = app.count("--seed") > 0;
  options.dtGiven = app.count("--dt") > 0;
  if (app.count("--assets-dir")) {
    if (assetsDir.empty()) return {1, "grapplore: --assets-dir needs a directory\n"};
    // With an error code, a path that cannot be examined counts as no directory instead of
    // throwing.
    std::error_code ec;
    if (!std::filesystem::is_directory(assetsDir, ec))
      return {1, fmt::format("grapplore: --assets-dir must be an existing directory, got '{}'\n",
                             Shown(assetsDir, kLongestMessage))};
    options.assetsDir = assetsDir;
  }
  if (app.count("--settings")) {
    if (settings.empty()) return {1, "grapplore: --settings needs a file\n"};
    // The file is read here only to report a bad one before the run starts; the parsed values are
    // dropped and just the path is kept.
    nlohmann::json values;
    if (auto bad = gp::ReadJsonObject(settings, values))
      return {1, fmt::format("grapplore: --settings {}\n", *bad)};
    options.settings = settings;
  }
  if (app.count("--seed")) {
    std::uint64_t seed = 0;
    const char* end = seedText.data() + seedText.size();
    // For an unsigned type from_chars accepts no minus sign, so "-1" is an error.
    // 18446744073709551616, one above the largest seed, fails as out of range.
    auto [stop, ec] = std::from_chars(seedText.data(), end, seed);
    if (seedText.empty() || ec != std::errc() || stop != end)
      return {1, fmt::format("grapplore: --seed must be a whole number from 0 to {}, got '{}'\n",
                             std::numeric_limits<std::uint64_t>::max(), Shown(seedText))};
    options.seed = seed;
  }
  // This can still be empty when no home is known; the runner then keeps its store in memory.
  options.dataDir = dataDir.empty() ? DefaultDataDir() : std::filesystem::path(dataDir);
  if (!script.empty()) options.script = script;
  // 0 is a real limit: the runner then stops before its first frame.
  if (frames >= 0) options.frames = frames;
  return {};
}

}  // namespace grapplore
