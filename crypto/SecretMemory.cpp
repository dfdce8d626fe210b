/*
 * Hands out whole pages with a small header in front of the caller's bytes; freeing steps back to
 * that header to learn how much to unmap and whether to unlock, and wipes the caller's bytes
 * before the pages go back.
 */
#include "crypto/SecretMemory.h"

#include <cstdint>

#include "crypto/SecretMemorySystem.h"
#include "crypto/SecureWipe.h"

namespace textmantle {
namespace {

// Kept in front of the memory handed out, so that giving it back needs no table.
struct alignas(std::max_align_t) Header {
  std::size_t mapped;
  bool locked;
};

std::size_t RoundUpToPages(std::size_t bytes) {
  const std::size_t page = PageSize();
  return (bytes + page - 1) / page * page;
}

Header& HeaderOf(void* memory) {
  return *(static_cast<Header*>(memory) - 1);
}

}  // namespace

void* AllocateSecretMemory(std::size_t bytes) {
  // Keeps the added header and the rounding up to whole pages from overflowing size_t.
  if (bytes > std::numeric_limits<std::size_t>::max() - sizeof(Header) - PageSize()) {
    throw std::bad_alloc();
  }
  const std::size_t mapped = RoundUpToPages(sizeof(Header) + bytes);
  void* pages = MapPages(mapped);
  if (pages == nullptr) throw std::bad_alloc();
  ExcludeFromDumps(pages, mapped);
  auto* header = new (pages) Header{mapped, LockPages(pages, mapped)};
  return header + 1;
}

void FreeSecretMemory(void* memory, std::size_t bytes) noexcept {
  if (memory == nullptr) return;
  const Header header = HeaderOf(memory);
  // Wiped before unlocking, so that locked pages cannot be swapped out with the secret still in
  // them.
  SecureZero(memory, bytes);
  void* pages = &HeaderOf(memory);
  if (header.locked) UnlockPages(pages, header.mapped);
  ForgetDumpExclusion(pages);
  UnmapPages(pages, header.mapped);
}

}  // namespace textmantle
