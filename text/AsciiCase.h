#pragma once

#include <string>
#include <string_view>

namespace textmantle {

// Names that Windows matches without regard to case (atoms, clipboard formats, settings keys)
// fold ASCII letters only.
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);
// The name with its ASCII letters in lower case: a key under which such names match.
std::string FoldedAsciiCase(std::string_view name);

}  // namespace textmantle
