#pragma once

// The steps of an atomic write that each system does its own way.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string_view>

namespace textmantle {

// A save's temporary file is named after its target: the target's name, this, and random
// characters; a later save of the same target knows by it what a killed save left behind.
inline constexpr std::string_view kTemporaryInfix = ".textmantle-";

// Whether name is that of a temporary file of targetName: the infix after it, then
// randomLength characters that each pass isRandom.
template <class Char>
bool IsTemporaryNameOf(std::basic_string_view<Char> name, std::basic_string_view<Char> targetName,
                       std::size_t randomLength, bool (*isRandom)(Char)) {
  if (name.size() != targetName.size() + kTemporaryInfix.size() + randomLength ||
      !name.starts_with(targetName)) {
    return false;
  }
  name.remove_prefix(targetName.size());
  if (!std::equal(kTemporaryInfix.begin(), kTemporaryInfix.end(), name.begin(),
                  [](char infix, Char c) { return c == static_cast<Char>(infix); })) {
    return false;
  }
  name.remove_prefix(kTemporaryInfix.size());
  return std::all_of(name.begin(), name.end(), isRandom);
}

// Creates a file that did not exist before, under a name nobody can foresee in the folder of
// target, never through a link; gives it target's permissions (the owner's alone when target
// is no regular file), writes content and flushes it to the disk. Returns its path. Throws
// std::system_error, and then leaves nothing behind. Removes first the temporary files of
// earlier saves of target that were killed before their rename; a running save keeps its own.
std::filesystem::path WriteFileBeside(const std::filesystem::path& target,
                                      std::string_view content);

// Puts the file from in the place of to in one step, replacing it, durably. Throws
// std::system_error.
void MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace textmantle
