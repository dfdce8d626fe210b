#pragma once

// How the program's clipboard formats, named after Windows, meet the MIME types of the Linux
// clipboards (X11 and Wayland): the one text is text/plain (always UTF-8), "Rich Text Format" is
// text/rtf, and every other registered name is the MIME type of the same name.

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>
#include <vector>

namespace textmantle {

inline constexpr std::string_view kRichTextFormatName = "Rich Text Format";
// Tells clipboard-history tools not to keep the content.
inline constexpr char kSecretHintType[] = "x-kde-passwordManagerHint";
// The text as UTF-8: how a read of another client asks for the one text.
inline constexpr char kUtf8TextMimeType[] = "text/plain;charset=utf-8";

// The MIME types the one text is written as.
const QStringList& TextMimeTypes();
// The MIME type a registered format name is written as.
QString MimeTypeForWriting(std::string_view registeredName);

// A format other than the text that a content offers: its registered name, and the MIME type
// that holds its data.
struct OfferedFormat {
  std::string name;
  QString mimeType;
};

struct OfferedFormats {
  bool text = false;
  // In the order the owner offers them; selection-protocol targets, other encodings of the
  // text and Qt's own image variants are left out.
  std::vector<OfferedFormat> others;
};

OfferedFormats ListOfferedFormats(const QStringList& mimeTypes);

}  // namespace textmantle
