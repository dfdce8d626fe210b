#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace textmantle {

// Memory for secrets (key strings, texts being transformed): pages of their own, left out of
// core dumps where the system allows it, locked against swapping within the process's limit of
// locked memory (silently unlocked beyond it, or where the system refuses), and wiped when given
// back. Throws std::bad_alloc.
void* AllocateSecretMemory(std::size_t bytes);
void FreeSecretMemory(void* memory, std::size_t bytes) noexcept;

// An allocator of secret memory for the standard containers.
template <class T>
class SecretAllocator {
 public:
  using value_type = T;

  SecretAllocator() = default;
  template <class U>
  explicit(false) SecretAllocator(const SecretAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
      throw std::bad_array_new_length();
    }
    return static_cast<T*>(AllocateSecretMemory(count * sizeof(T)));
  }
  void deallocate(T* memory, std::size_t count) noexcept {
    FreeSecretMemory(memory, count * sizeof(T));
  }

  friend bool operator==(const SecretAllocator&, const SecretAllocator&) { return true; }
};

}  // namespace textmantle
