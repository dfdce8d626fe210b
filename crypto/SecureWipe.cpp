#include "crypto/SecureWipe.h"

namespace textmantle {

void SecureFill(void* data, std::size_t size, std::uint8_t value) noexcept {
  auto* bytes = static_cast<volatile std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = value;
#if defined(__GNUC__) || defined(__clang__)
  // Tells the compiler the memory is read afterwards, so the stores stay.
  __asm__ __volatile__("" : : "r"(data) : "memory");
#endif
}

}  // namespace textmantle
