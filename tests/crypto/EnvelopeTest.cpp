/*
 * Checks the envelope functions on whole texts: encryption behind the "[v]" marker, wrapping into
 * lines, and the way back. ReferenceEnvelope rebuilds the expected envelope from the reference
 * primitives, while SplitLines, Join and WithCrLf take envelopes apart and put them together with
 * other line breaks. Decryption drops trailing control characters and spaces, so round trips are
 * compared with the text trimmed the same way. The last tests cover EnvelopeIsComplete, and
 * LooksLikeText applied to the output of a wrong key.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "crypto/Envelope.h"
#include "tests/support/CryptoReference.h"
#include "tests/support/Hex.h"
#include "text/PlainTextCheck.h"

namespace textmantle {
namespace {

using reference::AesMode;
using reference::Direction;
using namespace std::string_literals;

// Returns one line more than there are separators, so empty text gives one empty line and a
// trailing separator shows up as an empty last line. The separator must not be empty: find would
// return the same position each time and the loop would not end.
std::vector<std::string> SplitLines(const std::string& text, std::string_view separator = "\n") {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;) {
    lines.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string Join(const std::vector<std::string>& lines, std::string_view separator) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += separator;
    text += lines[i];
  }
  return text;
}

// Expects breaks of a bare "\n"; a "\r\n" already in the text would become "\r\r\n".
std::string WithCrLf(const std::string& text) {
  return Join(SplitLines(text), "\r\n");
}

// The envelope computed from the reference alone: key = SHA-1 of the key string plus four zero
// bytes (AES-192), initial vector = the encrypted zero block, CFB-8, Base64, then lines.
std::string ReferenceEnvelope(std::string_view text, std::string_view key, std::size_t lineLength) {
  Bytes aesKey = reference::Sha1(key);
  aesKey.resize(24, 0);
  const Bytes iv = reference::AesBlock(aesKey, Bytes(16));
  const std::string flat =
      "[v]" + reference::Base64(reference::Aes(AesMode::kCfb8, Direction::kEncrypt, aesKey, iv,
                                               reference::Span(text)));
  // The limit counts the marker too. A text of 72 bytes gives 99 characters and stays flat, one of
  // 73 gives 103 and is wrapped.
  if (flat.size() < 100) return flat;
  std::string wrapped;
  for (std::size_t at = 0; at < flat.size(); at += lineLength) {
    // Breaks go before each line but the first, so the result does not end with one even when the
    // last line is full.
    if (at > 0) wrapped += '\n';
    wrapped += flat.substr(at, lineLength);
  }
  return wrapped;
}

// Drops the bytes 0x00 to 0x20 from the end. The cast matters where char is signed: a byte such as
// 0xE9 would be negative there and be dropped as well.
std::string WithoutTrailingControls(std::string text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.pop_back();
  return text;
}

TEST(EnvelopeTest, WorkedExampleOf99Bytes) {
  std::string text =
      "Ninety-nine bytes of plain text become 132 characters of Base64, and with the marker "
      "three lines of sixty or fewer.";
  text.resize(99);
  // Decryption would strip a trailing blank, and the round trip below could not return the text
  // unchanged.
  ASSERT_GT(static_cast<unsigned char>(text.back()), 0x20);
  const std::string envelope = EncryptToEnvelope(text, "correct horse", 60);

  EXPECT_EQ(envelope, ReferenceEnvelope(text, "correct horse", 60));
  // 99 bytes make 33 groups or 132 characters; the marker brings them to 135, and the two breaks
  // between lines of 60, 60 and 15 to 137.
  EXPECT_EQ(envelope.size(), 137u);
  const std::vector<std::string> lines = SplitLines(envelope);
  // Has to be an ASSERT, because the lines are indexed next.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 60u);
  EXPECT_EQ(lines[0].substr(0, 3), "[v]");
  EXPECT_EQ(lines[1].size(), 60u);
  EXPECT_EQ(lines[2].size(), 15u);

  const std::string flat = lines[0] + lines[1] + lines[2];
  ASSERT_EQ(flat.size(), 135u);
  for (const std::string& received : {envelope, Join(lines, "\r\n")}) {
    EXPECT_EQ(UnwrapLines(received), flat);
    EXPECT_EQ(DecryptFromEnvelope(received, "correct horse"), text);
  }
}

struct WrapCase {
  std::size_t size;
  int lineLength;
  std::vector<std::size_t> lines;
};

// Each case lists the expected line sizes. As SplitLines reports a trailing break as an empty
// line, 120 characters in lines of 60 must give exactly 60 and 60, without a final 0.
TEST(EnvelopeTest, WrapsOnlyFromOneHundredCharactersAndNeverEndsWithALineBreak) {
  for (const WrapCase& c : {
           WrapCase{0, 20, {0}},
           WrapCase{99, 20, {99}},
           WrapCase{100, 100, {100}},
           WrapCase{101, 100, {100, 1}},
           WrapCase{100, 20, {20, 20, 20, 20, 20}},
           WrapCase{120, 60, {60, 60}},
           WrapCase{121, 60, {60, 60, 1}},
           WrapCase{500, 1000, {500}},
           WrapCase{2000, 1000, {1000, 1000}},
       }) {
    SCOPED_TRACE(testing::Message() << c.size << " characters, lines of " << c.lineLength);
    std::string text;
    // The running alphabet makes lost or swapped characters visible in the comparison after
    // unwrapping.
    for (std::size_t i = 0; i < c.size; ++i) text.push_back(static_cast<char>('A' + i % 26));
    const std::string wrapped = WrapLines(text, c.lineLength);

    std::vector<std::size_t> sizes;
    for (const std::string& line : SplitLines(wrapped)) sizes.push_back(line.size());
    EXPECT_EQ(sizes, c.lines);
    EXPECT_EQ(UnwrapLines(wrapped), text);
  }
}

// The limit of 100 applies to the text as received, breaks included: 98 letters plus "\r\n" reach
// it and lose the break, 97 letters plus "\r\n" do not.
TEST(EnvelopeTest, UnwrapLeavesShortTextAlone) {
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::string a97(97, 'a');
  for (const Case& c : {
           Case{"", ""}, Case{"ab\r\ncd\n", "ab\r\ncd\n"},
           Case{a97 + "\r\n", a97 + "\r\n"},         // 99 characters: kept
           Case{a97 + "a\r\n", a97 + "a"},           // 100 characters: unwrapped
           Case{"\r\n" + a97 + "a\n\r", a97 + "a"},  // breaks anywhere go
       }) {
    EXPECT_EQ(UnwrapLines(c.text), c.expected) << c.text.size() << " characters";
  }
}

TEST(EnvelopeTest, MatchesAnIndependentComputationAndDecryptsBack) {
  std::mt19937 random(51);
  for (int trial = 0; trial < 150; ++trial) {
    // The first five trials use the lengths 0 to 4, which cover each way a text can end within a
    // three-byte Base64 group; later ones draw up to 2000 bytes.
    const std::string text = reference::RandomText(
        random, trial < 5 ? static_cast<std::size_t>(trial)
                          : std::uniform_int_distribution<std::size_t>(0, 2000)(random));
    // Every tenth trial uses the empty key, which is valid as well.
    const std::string key =
        trial % 10 == 0 ? std::string()
                        : reference::RandomText(
                              random, std::uniform_int_distribution<std::size_t>(1, 64)(random));
    const int lineLength = std::uniform_int_distribution<int>(20, 1000)(random);
    SCOPED_TRACE(testing::Message()
                 << "trial " << trial << ": " << text.size() << " bytes, lines of " << lineLength);
    // Such a text counts as already encrypted and comes back unchanged, so it would not match the
    // reference.
    if (text.starts_with("[v]")) continue;

    const std::string envelope = EncryptToEnvelope(text, key, lineLength);
    ASSERT_EQ(envelope, ReferenceEnvelope(text, key, static_cast<std::size_t>(lineLength)));

    const std::string expected = WithoutTrailingControls(text);
    EXPECT_EQ(DecryptFromEnvelope(envelope, key), expected);
    EXPECT_EQ(DecryptFromEnvelope(WithCrLf(envelope), key), expected);
  }
}

TEST(EnvelopeTest, EmptyTextIsTheBareMarker) {
  EXPECT_EQ(EncryptToEnvelope("", "key", 60), "[v]");
  EXPECT_EQ(DecryptFromEnvelope("[v]", "key"), "");
}

TEST(EnvelopeTest, OnlyAnExactLeadingMarkerCountsAsEncrypted) {
  // The long text has 303 characters and a line length of 20, yet must come back without breaks:
  // marked text is not even wrapped.
  for (const std::string& text : {"[v]"s, "[v]already encrypted"s, "[v]" + std::string(300, 'x')}) {
    EXPECT_EQ(EncryptToEnvelope(text, "key", 20), text);
  }
  for (const std::string_view text : {"[V]upper case", " [v]leading space", "x[v]", "[v"}) {
    const std::string envelope = EncryptToEnvelope(text, "key", 60);
    EXPECT_EQ(envelope, ReferenceEnvelope(text, "key", 60)) << text;
    EXPECT_EQ(DecryptFromEnvelope(envelope, "key"), text);
  }
}

// The result is the same empty string that an envelope of empty text gives, so it alone does not
// tell a caller which of the two was received.
TEST(EnvelopeTest, TextWithoutTheMarkerDecryptsToNothing) {
  const std::string envelope = EncryptToEnvelope("hello there", "key", 60);
  for (const std::string& text : {std::string(), std::string("hello"), envelope.substr(3),
                                  " " + envelope, "[V]" + envelope.substr(3)}) {
    EXPECT_EQ(DecryptFromEnvelope(text, "key"), "") << '"' << text << '"';
  }
}

// Callers cannot take a normal return as proof of the right key; the bytes are simply different.
TEST(EnvelopeTest, WrongKeyIsNotDetected) {
  const std::string envelope = EncryptToEnvelope("a secret message", "right", 60);
  std::string result;
  EXPECT_NO_THROW(result = DecryptFromEnvelope(envelope, "wrong"));
  EXPECT_NE(result, "a secret message");
}

TEST(EnvelopeTest, TrailingControlsAndSpacesAreDroppedLeadingOnesKept) {
  // The s suffix keeps the zero bytes in the string; a plain literal would be cut at the first
  // one. Only the run after "middle" goes, while the space between the words stays.
  const std::string text = " \t\r\n\0leading middle \t \r\n\0 \x01 "s;
  const std::string envelope = EncryptToEnvelope(text, "key", 60);
  EXPECT_EQ(ToHex(DecryptFromEnvelope(envelope, "key")), ToHex(" \t\r\n\0leading middle"s));
}

TEST(EnvelopeTest, AnEnvelopeCutInsideABase64GroupIsIncomplete) {
  const std::string envelope = EncryptToEnvelope(std::string(200, 'q'), "key", 20);
  for (std::size_t size = 0; size <= envelope.size(); ++size) {
    const std::string cut = envelope.substr(0, size);
    // The hundred added breaks lift even a short cut over the unwrapping limit, so that all breaks
    // vanish and only real characters are counted. A cut of 24, for example, holds one break and
    // 23 characters; 20 follow the marker, five whole groups, and it is complete.
    const std::size_t characters = UnwrapLines(cut + std::string(100, '\n')).size();
    EXPECT_EQ(EnvelopeIsComplete(cut), characters >= 3 && (characters - 3) % 4 == 0) << size;
  }
  // What a mail program or a selection adds around an envelope leaves it whole.
  EXPECT_TRUE(EnvelopeIsComplete(envelope + " \t\r\n"));
  // Puts each character on a line of its own, so breaks fall inside the marker and inside the
  // groups.
  std::string rewrapped;
  for (const char c : UnwrapLines(envelope)) rewrapped += std::string(1, c) + "\r\n";
  EXPECT_TRUE(EnvelopeIsComplete(rewrapped));
}

// The outcome of a wrong key, fixed: the key and the texts never change, so neither does it.
TEST(EnvelopeTest, AWrongKeyMostlyGivesBytesThatAreNotText) {
  const CodePage windows1252(1252);
  // The field caught says whether the wrong key's output is expected to fail LooksLikeText. The
  // Windows-1252 literal is split after \xDF because the following "e" would otherwise be read as
  // another digit of the escape.
  const struct {
    const char* kind;
    std::string text;
    bool caught;
  } rows[] = {
      {"ASCII", "Meet me at the station at 9.", true},
      {"ASCII, long", std::string(400, 'a') + " and the rest of the message", true},
      {"Windows-1252",
       "Gr\xFC\xDF"
       "e aus K\xF6ln, \x80 20",
       true},
      {"UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82, \xE4\xB8\x96\xE7\x95\x8C", true},
      {"RTF", "{\\rtf1\\ansi{\\fonttbl\\f0 Arial;}\\f0 Hello \\b bold\\b0\\par}", true},
      // Two bytes of garbage may well look like text: the guard is for texts of some length.
      {"ASCII, two letters", "ok", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kind);
    const std::string envelope = EncryptToEnvelope(row.text, "right key", 60);
    // The right key must pass for each row, or rejecting the wrong key's output would prove
    // nothing.
    EXPECT_TRUE(LooksLikeText(DecryptFromEnvelope(envelope, "right key"), windows1252));
    // Holds in both directions: for the two-letter row the garbage has to pass as text. A change
    // to LooksLikeText that alters either outcome shows up here.
    EXPECT_EQ(!LooksLikeText(DecryptFromEnvelope(envelope, "wrong key"), windows1252), row.caught);
  }
}

}  // namespace
}  // namespace textmantle
