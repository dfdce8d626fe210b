#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace textmantle {

// Paths to and from UTF-8 text. A path's narrow form is the ANSI code page on Windows, which
// cannot hold every name: paths from the user travel as UTF-8 and become paths only here.
std::filesystem::path PathFromUtf8(std::string_view text);
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace textmantle
