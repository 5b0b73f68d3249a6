#pragma once
// Outside text quoted back in a message: a pasted megabyte must not become a megabyte of error.
#include <cstddef>
#include <string>
#include <string_view>

namespace grapplore {

/// `text` as a message quotes it: up to `limit` bytes, else its start and its length in bytes.
std::string Shown(std::string_view text, std::size_t limit = 64);

}  // namespace grapplore
