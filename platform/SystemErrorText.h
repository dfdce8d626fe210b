#pragma once

#include <string>
#include <system_error>

namespace textmantle {

// The system's own words for an error, as a message to the user shows them: on Windows the
// text the system has for its error codes in the user's language.
std::string SystemErrorText(const std::error_code& error);

}  // namespace textmantle
