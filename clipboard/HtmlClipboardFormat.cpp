#include "clipboard/HtmlClipboardFormat.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace textmantle {
namespace {

constexpr std::string_view kFragmentStart = "<!--StartFragment-->";
constexpr std::string_view kFragmentEnd = "<!--EndFragment-->";
constexpr std::string_view kVersion = "Version:0.9\r\n";
constexpr std::string_view kStartHtml = "StartHTML";
constexpr std::string_view kEndHtml = "EndHTML";
constexpr std::string_view kStartFragment = "StartFragment";
constexpr std::string_view kEndFragment = "EndFragment";
// Offsets of a fixed width: the header's size does not depend on them.
constexpr std::size_t kOffsetDigits = 10;

// "Name:0000000123" and CR LF.
void AppendField(std::string_view name, std::size_t offset, std::string& out) {
  std::string digits = std::to_string(offset);
  out += name;
  out += ':';
  out.append(kOffsetDigits - std::min(digits.size(), kOffsetDigits), '0');
  out += digits;
  out += "\r\n";
}

// The value of a header field; nullopt when absent or not a number (-1 included: "none").
std::optional<std::size_t> HeaderOffset(std::string_view header, std::string_view name) {
  std::size_t at = 0;
  while (true) {
    at = header.find(name, at);
    if (at == std::string_view::npos) return std::nullopt;
    // The name begins its line and ends at its colon.
    const bool startsLine = at == 0 || header[at - 1] == '\n' || header[at - 1] == '\r';
    at += name.size();
    if (startsLine && at < header.size() && header[at] == ':') break;
  }
  const std::size_t begin = at + 1;
  std::uint64_t value = 0;
  const auto [end, error] =
      std::from_chars(header.data() + begin, header.data() + header.size(), value);
  if (error != std::errc() || end == header.data() + begin) return std::nullopt;
  return static_cast<std::size_t>(value);
}

std::optional<std::string> Part(std::string_view block, std::optional<std::size_t> start,
                                std::optional<std::size_t> end) {
  if (!start || !end || *start > *end || *end > block.size()) return std::nullopt;
  return std::string(block.substr(*start, *end - *start));
}

}  // namespace

std::optional<std::string> HtmlOfHtmlFormat(std::string_view block) {
  // The header ends where the markup begins.
  const std::string_view header = block.substr(0, block.find('<'));
  if (auto html = Part(block, HeaderOffset(header, kStartHtml), HeaderOffset(header, kEndHtml))) {
    return html;
  }
  return Part(block, HeaderOffset(header, kStartFragment), HeaderOffset(header, kEndFragment));
}

std::string HtmlFormatOf(std::string_view html) {
  std::size_t fragmentStart = 0;
  std::size_t fragmentEnd = html.size();
  const std::size_t startComment = html.find(kFragmentStart);
  const std::size_t endComment =
      startComment == std::string_view::npos ? startComment : html.find(kFragmentEnd, startComment);
  if (endComment != std::string_view::npos) {
    fragmentStart = startComment + kFragmentStart.size();
    fragmentEnd = endComment;
  }
  const std::size_t headerSize = kVersion.size() + kStartHtml.size() + kEndHtml.size() +
                                 kStartFragment.size() + kEndFragment.size() +
                                 4 * (kOffsetDigits + 3);
  std::string block;
  // The HTML may be large, and plaintext: no reallocation leaves a copy of it behind.
  block.reserve(headerSize + html.size());
  block += kVersion;
  AppendField(kStartHtml, headerSize, block);
  AppendField(kEndHtml, headerSize + html.size(), block);
  AppendField(kStartFragment, headerSize + fragmentStart, block);
  AppendField(kEndFragment, headerSize + fragmentEnd, block);
  block += html;
  return block;
}

}  // namespace textmantle
