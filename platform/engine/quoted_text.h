#pragma once
// Outside text quoted back in a message or a warning: a pasted megabyte must not become a
// megabyte of log on every line that mentions it.
#include <cstddef>
#include <string>
#include <string_view>

namespace gp {

/// `text` as a message quotes it: up to `limit` bytes, else its start and its length in bytes.
std::string QuotedText(std::string_view text, std::size_t limit = 64);

}  // namespace gp
