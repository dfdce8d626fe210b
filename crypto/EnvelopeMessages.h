#pragma once

#include <string_view>

namespace textmantle {

// Why an envelope gave nothing, in the window's status bar and on the tool's stderr alike.
inline constexpr std::string_view kRefusedEnvelopeMessage =
    "Wrong key string, or the envelope was changed: nothing was pasted.";
inline constexpr std::string_view kNotTextMessage =
    "This envelope does not decrypt to text with this key string: nothing was pasted.";
inline constexpr std::string_view kIncompleteEnvelopeMessage =
    "This envelope is incomplete: nothing was pasted.";
inline constexpr std::string_view kNoKeyMessage = "Type a key string first: nothing was encrypted.";
inline constexpr std::string_view kUnknownContentMessage =
    "This envelope holds a kind of content that this build does not know: nothing was pasted.";
inline constexpr std::string_view kProtectedUnavailableMessage =
    "The protected envelope \"[v2]\" is not available in this build: nothing was done.";

}  // namespace textmantle
