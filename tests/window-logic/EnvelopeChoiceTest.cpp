// The protected envelope in the slots' actions, and the failures that paste nothing.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "crypto/Base64.h"
#include "crypto/Envelope.h"
#include "crypto/ProtectedEnvelope.h"
#include "tests/window-logic/WindowLogicFixture.h"
#include "text/Utf.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;

// Envelopes made here take Argon2id's least cost; the window reads it from their header.
constexpr Argon2Cost kFast{1, 13};

// Builds a protected envelope without going through the window, with a fresh set of keys for each
// call, so nothing derived earlier can help to open it.
std::string ProtectedEnvelopeOf(std::string_view content, std::string_view key) {
  ProtectedKeys keys;
  return SealToProtectedEnvelope(SealedType::kText, content, key, 60, keys, kFast);
}

// Runs the actions with the protected envelope switched on. The tests press slot 1 on a source,
// open the resulting envelope directly with the crypto functions to see what was sealed, then
// press again to see it come back.
class ProtectedActionTest : public ActionTest {
 protected:
  ProtectedActionTest() { view.protectedEnvelope = true; }
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running at all, so the tests need no check of
    // their own.
    if (!ProtectedEnvelopeAvailable()) GTEST_SKIP() << "this build has no libsodium";
  }

  // The source's selection after slot 1 on it.
  std::u16string InPlace(sim::SimEditor& source) {
    // Selects everything anew each time, so a second call works on the result of the first: one
    // call encrypts, the next decrypts.
    desktop.ClearSentKeyEvents();
    source.SelectAll();
    Press(1);
    return source.Text();
  }
};

TEST_F(ProtectedActionTest, TextGoesInAndComesBackExactlyWithItsTrailingSpaces) {
  // Mixes two- and one-byte UTF-8 characters with blanks before the line break and a tab at the
  // very end, which any trimming or change of line ends would lose.
  const std::u16string text = u"Gr\u00fc\u00dfe, \u043a\u043b\u044e\u0447  \r\nsecond line \t";
  sim::SimEditor source(desktop, "source", text);
  const std::u16string envelope = InPlace(source);
  ASSERT_TRUE(IsProtectedEnvelope(Utf16ToUtf8(envelope)));

  // The window's key is the key string's UTF-8, its content the text's UTF-8 with CR LF.
  ProtectedKeys keys;
  SealedType type{};
  SecretString content;
  // Opened with keys of its own rather than by the logic, so a mistake made alike in sealing and
  // opening cannot hide.
  ASSERT_EQ(OpenProtectedEnvelope(Utf16ToUtf8(envelope), kKey, keys, type, content.value()),
            ProtectedOpening::kOpened);
  EXPECT_EQ(type, SealedType::kText);
  EXPECT_EQ(std::string_view(content.value()), Utf16ToUtf8(text));

  EXPECT_EQ(InPlace(source), text);
  // Without the check box, too: decryption needs no setting.
  view.protectedEnvelope = false;
  // The press before turned the source back into text, so the envelope has to be put in again.
  source.SetText(envelope);
  EXPECT_EQ(InPlace(source), text);
}

TEST_F(ProtectedActionTest, RichTextIsSealedAsItsSourceAndComesBackRich) {
  const std::string rtf = "{\\rtf1\\ansi Hello \\b bold\\b0}";
  sim::SimEditor source(desktop, "source", u"Hello bold");
  source.SelectAll();
  source.SetRichText(rtf);
  Press(1);
  const std::u16string envelope = source.Text();
  ASSERT_TRUE(IsProtectedEnvelope(Utf16ToUtf8(envelope)));
  // Takes the rich text away from the source, so the RTF found on the clipboard after decryption
  // can only come from the envelope.
  source.SetRichText("");
  EXPECT_EQ(InPlace(source), u"Hello bold");
  EXPECT_EQ(ClipboardRichText(), rtf);
}

// As a browser on Windows copies "Hello <b>bold</b> &amp; more"; the offsets counted by hand.
constexpr std::string_view kHtmlPart =
    "<html>\r\n<body>\r\n<!--StartFragment-->Hello <b>bold</b> &amp; more<!--EndFragment-->"
    "\r\n</body>\r\n</html>";
// The header is 105 bytes long, so StartHTML is 105. The fragment starts 36 bytes into the HTML
// part, at 141, and is 28 bytes long, so it ends at 169; the whole part has 100 bytes and ends at
// 205. The numbers are padded to ten digits, which keeps the header's length independent of their
// values.
constexpr std::string_view kHtmlFormat =
    "Version:0.9\r\nStartHTML:0000000105\r\nEndHTML:0000000205\r\n"
    "StartFragment:0000000141\r\nEndFragment:0000000169\r\n";

TEST_F(ProtectedActionTest, HtmlIsSealedAsItsHtmlPartAndComesBackAsHtmlAndItsText) {
  sim::SimEditor source(desktop, "source", u"Hello bold & more");
  // The copied data ends in a zero byte that lies beyond EndHTML. The sealed content must hold
  // neither it nor the header.
  source.SetCopiedFormat("HTML Format", std::string(kHtmlFormat) + std::string(kHtmlPart) + '\0');
  const std::u16string envelope = InPlace(source);

  ProtectedKeys keys;
  SealedType type{};
  SecretString content;
  ASSERT_EQ(OpenProtectedEnvelope(Utf16ToUtf8(envelope), kKey, keys, type, content.value()),
            ProtectedOpening::kOpened);
  EXPECT_EQ(type, SealedType::kHtml);
  EXPECT_EQ(std::string_view(content.value()), kHtmlPart);

  // Without this the HTML found afterwards could be the source's own copy instead of the one
  // rebuilt from the envelope.
  source.SetCopiedFormat("HTML Format", "");
  EXPECT_EQ(InPlace(source), u"Hello bold & more");
  // The same header as the browser's: the HTML part and its fragment found again.
  EXPECT_EQ(ClipboardFormatText("HTML Format"), std::string(kHtmlFormat) + std::string(kHtmlPart));
  EXPECT_EQ(ClipboardRichText(), "");
}

// With both formats offered, the RTF is sealed and the HTML is ignored. With the check box off,
// the expected envelope is made from the plain text alone.
TEST_F(ProtectedActionTest, RtfWinsOverHtmlAndTheFixedEnvelopeTakesTheText) {
  const std::string rtf = "{\\rtf1\\ansi Hello \\b bold\\b0}";
  sim::SimEditor source(desktop, "source", u"Hello bold");
  source.SetRichText(rtf);
  source.SetCopiedFormat("HTML Format", std::string(kHtmlFormat) + std::string(kHtmlPart));
  ProtectedKeys keys;
  SealedType type{};
  SecretString content;
  ASSERT_EQ(OpenProtectedEnvelope(Utf16ToUtf8(InPlace(source)), kKey, keys, type, content.value()),
            ProtectedOpening::kOpened);
  EXPECT_EQ(type, SealedType::kRtf);
  EXPECT_EQ(std::string_view(content.value()), rtf);

  // "[v]" holds no HTML: it keeps the text.
  view.protectedEnvelope = false;
  source.SetRichText("");
  source.SetText(u"Hello bold");
  EXPECT_EQ(InPlace(source), Pasted(EncryptToEnvelope("Hello bold", kKey, kLineLength)));
}

// One refused action and the message it must give. The text and key are owned because some are
// built at run time, while the status is only a view and has to point to a literal that outlives
// the list.
struct Failure {
  const char* name;
  std::string text;  // the selection
  std::string key;   // typed in the window
  bool protectedEnvelope;
  std::string_view status;
};

// Damages one byte of the decoded envelope: joins the lines, drops the marker, decodes, flips the
// top bit and encodes again. The flip always gives a different value. The index has to lie below
// the decoded length, for the write is not checked.
std::string Changed(std::string_view envelope, std::size_t byte) {
  std::string bytes = Base64DecodeText(UnwrapLines(envelope).substr(kProtectedMarker.size()));
  bytes[byte] = static_cast<char>(bytes[byte] ^ 0x80);
  return std::string(kProtectedMarker) + Base64EncodeText(bytes);
}

// Whatever gives no text leaves the selection as it was, pastes nothing and says why.
TEST_F(ActionTest, WhatGivesNoTextPastesNothingAndSaysWhy) {
  const std::string key(kKey);
  // Long enough that its first 30 characters are a real cut and not the whole envelope.
  const std::string first =
      EncryptToEnvelope("The quick brown fox jumps over the lazy dog and away", key, 60);
  std::vector<Failure> failures = {
      {"first, wrong key", first, "throwaway kez", false,
       "This envelope does not decrypt to text with this key string: nothing was pasted."},
      {"first, cut", first.substr(0, 30), key, false,
       "This envelope is incomplete: nothing was pasted."},
      {"plain text, no key", "Hello", "", false, "Type a key string first: nothing was encrypted."},
      {"plain text, no key, protected", "Hello", "", true,
       "Type a key string first: nothing was encrypted."},
  };
  if (ProtectedEnvelopeAvailable()) {
    const std::string sealed = ProtectedEnvelopeOf("pay Bob 100", key);  // 71 bytes decoded
    // The same words serve for a wrong key, a cut and a changed byte, so the message does not tell
    // which of them it was.
    const std::string_view refused =
        "Wrong key string, or the envelope was changed: nothing was pasted.";
    failures.push_back({"protected, wrong key", sealed, "throwaway kez", false, refused});
    failures.push_back(
        {"protected, cut", sealed.substr(0, sealed.size() - 4), key, false, refused});
    // Walks through all 71 decoded bytes, so a change is refused wherever it falls and not just in
    // the sealed text. The bound depends on the content "pay Bob 100": a shorter one would make
    // Changed write past the end.
    for (std::size_t byte = 0; byte < 71; ++byte) {
      failures.push_back({"protected, a changed byte", Changed(sealed, byte), key, false, refused});
    }
  }
  for (const Failure& failure : failures) {
    // The cases with a changed byte share one name, so the envelope itself is added to tell them
    // apart in a failure.
    SCOPED_TRACE(failure.name + (" " + failure.text));
    view.keyName = Utf8ToUtf16(failure.key);
    view.protectedEnvelope = failure.protectedEnvelope;
    view.statuses.clear();
    desktop.ClearSentKeyEvents();
    sim::SimEditor source(desktop, "source", Utf8ToUtf16(failure.text));
    source.SelectAll();
    Press(1);
    EXPECT_EQ(source.Text(), Utf8ToUtf16(failure.text));
    EXPECT_EQ(source.Pastes(), 0);
    // The copy keys have to be sent before the logic can judge the selection; the absence of paste
    // keys shows that it stopped there.
    EXPECT_EQ(desktop.SentKeyEvents(), CopyKeys());
    EXPECT_THAT(view.statuses, ElementsAre(Utf8ToUtf16(failure.status)));
    EXPECT_FALSE(logic->ActionRunning());
  }
}

// Encrypting with an empty key string is refused; what was made that way still opens.
TEST_F(ActionTest, EnvelopesOfAnEmptyKeyStringStillDecrypt) {
  view.keyName.clear();
  std::vector<std::string> envelopes = {EncryptToEnvelope("Hello world", "", 60)};
  // The fixed envelope is tested in any build, the protected one only where it can be made.
  if (ProtectedEnvelopeAvailable()) envelopes.push_back(ProtectedEnvelopeOf("Hello world", ""));
  for (const std::string& envelope : envelopes) {
    sim::SimEditor source(desktop, "source", Utf8ToUtf16(envelope));
    source.SelectAll();
    Press(1);
    EXPECT_EQ(source.Text(), u"Hello world");
  }
}

// Starts without writing any settings first, so the value seen after Start is the default.
TEST_F(FormTest, TheProtectedEnvelopeIsASettingOffByDefault) {
  Start();
  EXPECT_FALSE(view.protectedEnvelope);
  view.protectedEnvelope = true;
  // Closing writes the settings, so it has to come before the file is read and before Stop. The
  // line breaks on both sides of the expected text make it match a whole line.
  logic->Closing();
  EXPECT_THAT(SettingsText(), ::testing::HasSubstr("\nProtectedEnvelope=1\n"));
  Stop();
  Start();
  EXPECT_TRUE(view.protectedEnvelope);
}

}  // namespace
}  // namespace textmantle::testing
