// The protected envelope in a build without libsodium: nothing seals, nothing opens.
#include <stdexcept>

#include "crypto/ProtectedEnvelope.h"

namespace textmantle {

struct ProtectedKeys::State {};

void ProtectedKeys::FreeState::operator()(State* state) const noexcept {
  delete state;
}

ProtectedKeys::ProtectedKeys() = default;
ProtectedKeys::~ProtectedKeys() = default;

bool ProtectedEnvelopeAvailable() {
  return false;
}

std::string SealToProtectedEnvelope(SealedType /*type*/, std::string_view /*content*/,
                                    std::string_view /*key*/, int /*lineLength*/,
                                    ProtectedKeys& /*keys*/, Argon2Cost /*cost*/) {
  throw std::runtime_error("The protected envelope \"[v2]\" is not available in this build");
}

ProtectedOpening OpenProtectedEnvelope(std::string_view /*envelope*/, std::string_view /*key*/,
                                       ProtectedKeys& /*keys*/, SealedType& /*type*/,
                                       SecretString::Text& /*content*/) {
  return ProtectedOpening::kUnavailable;
}

}  // namespace textmantle
