#include "app/RtfWriter.h"

#include <cstdint>

#include "text/CodePage.h"

namespace textmantle {
namespace {

constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat{\\fonttbl{\\f0\\fnil\\fcharset0 MS Sans "
    "Serif;}}\r\n\\viewkind4\\uc1\\pard\\f0\\fs17\\lang1033";
constexpr std::string_view kParagraphEnd = "\\par\r\n";

void AppendByte(std::string& rtf, char byte) {
  static constexpr char kDigits[] = "0123456789abcdef";
  const auto value = static_cast<unsigned char>(byte);
  rtf += "\\'";
  rtf += kDigits[value >> 4];
  rtf += kDigits[value & 15];
}

void AppendUnicode(std::string& rtf, char16_t unit) {
  rtf += "\\u";
  rtf += std::to_string(static_cast<std::int16_t>(unit));
  rtf += '?';
}

}  // namespace

std::string PlainTextToRtf(std::u16string_view text) {
  static const CodePage kWindows1252(1252);
  std::string rtf(kHeader);
  // Text right after a control word could be read as part of it (a letter, a digit, a
  // hyphen) or as its delimiter (a space), so the delimiter space goes between them.
  bool afterControlWord = true;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      rtf += kParagraphEnd;
      afterControlWord = false;
    } else if (c == u'\t') {
      rtf += "\\tab";
      afterControlWord = true;
    } else if (c >= 0x20 && c < 0x80) {
      if (c == u'\\' || c == u'{' || c == u'}') {
        rtf += '\\';
      } else if (afterControlWord) {
        rtf += ' ';
      }
      rtf += static_cast<char>(c);
      afterControlWord = false;
    } else {  // controls below 0x20 as well, which Windows-1252 has as themselves
      if (const auto byte = kWindows1252.Encode(std::u16string_view(&c, 1))) {
        AppendByte(rtf, byte->front());
      } else {
        AppendUnicode(rtf, c);
      }
      afterControlWord = false;
    }
  }
  rtf += kParagraphEnd;
  rtf += '}';
  return rtf;
}

}  // namespace textmantle
