/*
 * Quotes outside text for messages by handing text and limit to gp::QuotedText.
 */
#include "app/shown_text.h"

#include "platform/engine/quoted_text.h"

namespace grapplore {

std::string Shown(std::string_view text, std::size_t limit) {
  return gp::QuotedText(text, limit);
}

}  // namespace grapplore
