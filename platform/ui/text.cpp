/*
 * Exposes a label's string to reflection under the name "text".
 */
#include "platform/ui/text.h"

namespace gp {

void Text::Reflect(ClassInfo& c) {
  c.Field("text", &Text::text);
}

}  // namespace gp
