#pragma once

// The two steps of an atomic write that each system does its own way.

#include <filesystem>
#include <string_view>

namespace textmantle {

// Creates or truncates path, writes content and flushes it to the disk. Throws
// std::system_error.
void WriteFileDurably(const std::filesystem::path& path, std::string_view content);

// Puts the file from in the place of to in one step, replacing it. Throws std::system_error.
void MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace textmantle
