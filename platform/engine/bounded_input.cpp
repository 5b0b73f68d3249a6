/*
 * Reads and opens files only where they are regular files, and checks JSON for size and depth
 * before parsing it. File errors come back as a bare reason for the caller to complete, while
 * ParseBoundedJson puts the source name in front itself. Its order matters: CheckJsonLimits scans
 * the text without recursion first, so the parser never sees input nested past the limit.
 */
#include "platform/engine/bounded_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <spdlog/fmt/fmt.h>
#include <nlohmann/json.hpp>

namespace gp {
namespace {

const char* boundedKindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// Closes the descriptor on every way out of the reader; -1 means there is nothing to close.
struct BoundedFd {
  int fd = -1;
  ~BoundedFd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

// Uses a larger unit only when it divides evenly: 65536 gives 64 KiB, but 1536 stays 1536 bytes.
std::string DescribeBytes(std::size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return fmt::format("{} MiB", bytes >> 20);
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return fmt::format("{} KiB", bytes >> 10);
  return fmt::format("{} bytes", bytes);
}

// On an early refusal text is untouched; after a failed read it may hold part of the file.
std::optional<std::string> ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& text) {
  // Non-blocking, so that opening a named pipe nobody writes to cannot hang the game; a regular
  // file reads the same either way.
  BoundedFd in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  if (in.fd < 0) return std::string(std::strerror(errno));
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file checked is the file read.
  if (::fstat(in.fd, &st) != 0) return std::string(std::strerror(errno));
  if (!S_ISREG(st.st_mode))
    return fmt::format("it is {}, not a regular file", boundedKindOf(st.st_mode));
  const auto tooLarge = [&] {
    return fmt::format("it is larger than the limit of {}", DescribeBytes(maxBytes));
  };
  // Refused before text is sized, so a huge file costs no memory.
  if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();
  text.assign(static_cast<std::size_t>(st.st_size), '\0');
  std::size_t got = 0;
  // One byte more than the limit allows: a file that grew since fstat is noticed, not cut.
  char extra = 0;
  // Fills text first, then probes one byte at a time for growth. With 5 bytes at fstat and a limit
  // of 6, a sixth byte is appended and a seventh is refused.
  for (;;) {
    char* into = got < text.size() ? text.data() + got : &extra;
    const std::size_t room = got < text.size() ? text.size() - got : 1;
    const ssize_t n = ::read(in.fd, into, room);
    // A signal interrupted the read before any data arrived; try again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::string(std::strerror(errno));
    if (n == 0) break;
    if (got >= text.size()) {
      if (text.size() + 1 > maxBytes) return tooLarge();
      text.push_back(extra);
      got = text.size();
      continue;
    }
    got += static_cast<std::size_t>(n);
  }
  // If the file shrank since fstat, this cuts off the zero bytes that were never filled.
  text.resize(got);
  return std::nullopt;
}

int OpenPlainFileForWriting(const std::filesystem::path& file, bool append, std::string& why) {
  // Non-blocking so a named pipe with no reader is refused at once rather than waited on.
  const int flags =
      O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : 0);
  struct stat before {};
  // lstat looks at a link itself rather than its target. A missing file passes, as open creates
  // it.
  if (::lstat(file.c_str(), &before) == 0 && !S_ISREG(before.st_mode)) {
    why = S_ISLNK(before.st_mode)
              ? std::string("it is a symbolic link")
              : fmt::format("it is {}, not a regular file", boundedKindOf(before.st_mode));
    return -1;
  }
  const int fd = ::open(file.c_str(), flags, 0644);
  if (fd < 0) {
    // O_NOFOLLOW makes open fail with ELOOP on a link, which catches one put there after the
    // lstat.
    why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = fmt::format("it is {}, not a regular file", boundedKindOf(st.st_mode));
    ::close(fd);
    return -1;
  }
  // Truncation waits until the descriptor is known to be a regular file, which is why O_TRUNC is
  // not among the flags.
  if (!append && ::ftruncate(fd, 0) != 0) {
    why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  // The caller owns the descriptor and must close it.
  return fd;
}

int JsonNestingDepth(std::string_view text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (const char c : text) {
    // Brackets inside strings do not count, and an escaped quote does not end one: {"a":["]"]} has
    // depth 2.
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > deepest) deepest = depth;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::optional<std::string> CheckJsonLimits(std::string_view text, const InputLimits& limits) {
  // A maxBytes of 0 means no size limit.
  if (limits.maxBytes > 0 && text.size() > limits.maxBytes)
    return fmt::format("is larger than the limit of {}", DescribeBytes(limits.maxBytes));
  if (JsonNestingDepth(text) > limits.maxDepth)
    return fmt::format("is nested deeper than the limit of {} levels", limits.maxDepth);
  return std::nullopt;
}

std::optional<std::string> ParseBoundedJson(std::string_view text, std::string_view source,
                                            const InputLimits& limits, nlohmann::json& out) {
  if (auto why = CheckJsonLimits(text, limits)) return fmt::format("{}: {}", source, *why);
  // The false turns off exceptions; bad input yields a discarded value instead.
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded()) return fmt::format("{}: is not valid JSON", source);
  // out changes only on success.
  out = std::move(parsed);
  return std::nullopt;
}

}  // namespace gp
