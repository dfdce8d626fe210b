#pragma once

// The steps of secret memory that each system does its own way.

#include <cstddef>

namespace textmantle {

std::size_t PageSize() noexcept;
// Fresh zeroed pages; nullptr when there is no memory.
void* MapPages(std::size_t bytes) noexcept;
void UnmapPages(void* pages, std::size_t bytes) noexcept;
// Leaves the pages out of core dumps and crash reports, where the system offers that.
void ExcludeFromDumps(void* pages, std::size_t bytes) noexcept;
// Before the pages go back: drops the system's record of their exclusion, where it keeps one.
void ForgetDumpExclusion(void* pages) noexcept;
// Keeps the pages in memory; false when the system or the process's limit refuses.
bool LockPages(void* pages, std::size_t bytes) noexcept;
void UnlockPages(void* pages, std::size_t bytes) noexcept;

}  // namespace textmantle
