#include "crypto/SecureWipe.h"

#include <cstring>

namespace textmantle {

void SecureFill(void* data, std::size_t size, std::uint8_t value) noexcept {
  if (size == 0) return;  // data may then be null, which memset does not take
#if defined(__GNUC__) || defined(__clang__)
  // A plain fill at the speed of memset; the barrier tells the compiler the memory is read
  // afterwards, so the stores stay.
  std::memset(data, value, size);
  __asm__ __volatile__("" : : "r"(data) : "memory");
#else
  auto* bytes = static_cast<volatile std::uint8_t*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = value;
#endif
}

}  // namespace textmantle
