/*
 * Gives the message of the error's own category, whatever it is.
 */
#include "platform/SystemErrorText.h"

namespace textmantle {

std::string SystemErrorText(const std::error_code& error) {
  return error.message();
}

}  // namespace textmantle
