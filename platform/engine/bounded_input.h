#pragma once
// Reading what comes from outside the game (files the player or a tester names, documents from
// a server) with bounds, so that no input of any size or shape can exhaust memory or the stack:
// each reader says how large and how deeply nested its input may be, and what goes past that is
// refused with a message naming the input and the limit.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace gp {

struct InputLimits {
  std::size_t maxBytes = 0;
  // Arrays and objects inside one another; the outermost counts as 1.
  int maxDepth = 64;
};

/// "64 KiB", "8 MiB": a size as a limit is stated in messages.
std::string DescribeBytes(std::size_t bytes);

/// Reads the whole of `file` into `text`. Only a regular file of at most `maxBytes` is read:
/// anything else (a directory, a device such as /dev/zero, a pipe, a larger file) is refused.
/// The error is the reason alone, for the caller to put after the file's name and what it was
/// reading: "No such file or directory", "it is larger than the limit of 1 MiB".
std::optional<std::string> ReadBoundedFile(const std::filesystem::path& file, std::size_t maxBytes,
                                           std::string& text);

/// Opens `file` for writing, creating it (mode 0644) when missing, only where it is a plain file:
/// a link, a device, a pipe or a directory at its place is refused, so that a file the game keeps
/// in its data directory never writes through to somewhere else. Appends, or else truncates.
/// Returns the descriptor, or -1 with the reason in `why` ("it is a symbolic link").
int OpenPlainFileForWriting(const std::filesystem::path& file, bool append, std::string& why);

/// The deepest nesting of arrays and objects in `text` read as JSON, counted without parsing it
/// (and without recursion); a text that is not JSON gets some number, and the parser says why.
int JsonNestingDepth(std::string_view text);

/// Checks `text` against both limits before anything parses it. The error is the reason alone,
/// for the caller to put after the input's name: "is nested deeper than the limit of 64 levels".
std::optional<std::string> CheckJsonLimits(std::string_view text, const InputLimits& limits);

/// Parses `text` as JSON within `limits`; the error names `source` and what is wrong.
std::optional<std::string> ParseBoundedJson(std::string_view text, std::string_view source,
                                            const InputLimits& limits, nlohmann::json& out);

}  // namespace gp
