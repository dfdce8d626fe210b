#pragma once

#include <string>
#include <string_view>

namespace textmantle {

// The RTF source that a Windows rich-text edit puts on the clipboard for plain text: a
// Windows-1252 document in one font, each paragraph (CR LF, LF or CR ends one) closed by \par.
// Characters that Windows-1252 lacks are written as \uN? (surrogates one by one), so
// RtfToPlainText gives back the text with CR LF between its paragraphs.
std::string PlainTextToRtf(std::u16string_view text);

}  // namespace textmantle
