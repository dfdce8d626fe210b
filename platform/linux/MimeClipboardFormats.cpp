/*
 * Sorts the MIME types of a clipboard content into one text flag and a list of named formats, and
 * picks the types used for writing. Each offered type passes the checks in a fixed order: ignored
 * names, forms of the text, rich text, then everything else under its own name. Names are compared
 * without regard to ASCII case throughout.
 */
#include "platform/linux/MimeClipboardFormats.h"

#include <algorithm>
#include <array>
#include <unordered_set>

#include "text/AsciiCase.h"

namespace textmantle {
namespace {

using namespace std::string_view_literals;

constexpr std::array kProtocolTargets = {
    "TARGETS"sv, "MULTIPLE"sv,         "TIMESTAMP"sv,       "SAVE_TARGETS"sv,
    "DELETE"sv,  "INSERT_SELECTION"sv, "INSERT_PROPERTY"sv,
};
// Qt lists these beside an image it can decode; the image's own type is offered too.
constexpr std::string_view kQtInternalPrefix = "application/x-qt-";

// Qt reads UTF8_STRING, STRING and TEXT as text/plain; this one repeats the text in an
// encoding of its own.
constexpr std::string_view kCompoundText = "COMPOUND_TEXT";
constexpr std::string_view kPlainText = "text/plain";
constexpr std::string_view kPlainTextUtf8 = kUtf8TextMimeType;

// Reading accepts each of these as rich text; writing uses the first, so the order matters.
constexpr std::array kRichTextTypes = {"text/rtf"sv, "text/richtext"sv, "application/rtf"sv};

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

template <std::size_t N>
bool IsOneOf(std::string_view type, const std::array<std::string_view, N>& names) {
  return std::any_of(names.begin(), names.end(),
                     [type](std::string_view name) { return EqualsIgnoringAsciiCase(type, name); });
}

// The semicolon admits "text/plain;charset=utf-16" but keeps out a longer name such as
// "text/plainer".
bool IsPlainTextType(std::string_view type) {
  return EqualsIgnoringAsciiCase(type, kPlainText) ||
         StartsWithIgnoringAsciiCase(type, std::string(kPlainText) + ";");
}

}  // namespace

const QStringList& TextMimeTypes() {
  static const QStringList types = {
      QString::fromLatin1(kPlainText.data(), kPlainText.size()),
      QString::fromLatin1(kPlainTextUtf8.data(), kPlainTextUtf8.size())};
  return types;
}

QString MimeTypeForWriting(std::string_view registeredName) {
  if (EqualsIgnoringAsciiCase(registeredName, kRichTextFormatName)) {
    return QString::fromLatin1(kRichTextTypes.front().data(), kRichTextTypes.front().size());
  }
  return QString::fromUtf8(registeredName.data(), static_cast<qsizetype>(registeredName.size()));
}

OfferedFormats ListOfferedFormats(const QStringList& mimeTypes) {
  OfferedFormats offered;
  std::unordered_set<std::string> listed;
  for (const QString& mimeType : mimeTypes) {
    const std::string type = mimeType.toStdString();
    if (IsOneOf(type, kProtocolTargets) || StartsWithIgnoringAsciiCase(type, kQtInternalPrefix)) {
      continue;
    }
    // A charset variant offered alone, such as "text/plain;charset=utf-16", is dropped here
    // without setting the flag.
    if (EqualsIgnoringAsciiCase(type, kCompoundText) || IsPlainTextType(type)) {
      // Other charsets of text/plain repeat the same text; Qt reads it from these two.
      if (EqualsIgnoringAsciiCase(type, kPlainText) ||
          EqualsIgnoringAsciiCase(type, kPlainTextUtf8)) {
        offered.text = true;
      }
      continue;
    }
    std::string name = IsOneOf(type, kRichTextTypes) ? std::string(kRichTextFormatName) : type;
    // The first type offered for a name wins: "text/rtf" followed by "application/rtf" gives one
    // entry that reads from "text/rtf". The entry keeps the owner's spelling of the type, as later
    // reads ask for the data by it.
    if (listed.insert(FoldedAsciiCase(name)).second) {
      offered.others.push_back(OfferedFormat{std::move(name), mimeType});
    }
  }
  return offered;
}

}  // namespace textmantle
