#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace textmantle {

// The whole content of a regular file of at most maxSize bytes; the size is checked before
// anything is read. Throws std::runtime_error naming the file and the reason.
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path, std::uintmax_t maxSize);

}  // namespace textmantle
