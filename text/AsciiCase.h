#pragma once

#include <string_view>

namespace textmantle {

// Names that Windows matches without regard to case (atoms, clipboard formats, settings keys)
// fold ASCII letters only.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

}  // namespace textmantle
