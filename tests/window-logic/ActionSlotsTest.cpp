// The four hotkey slots on what a selection can hold, and the texts' way through the 8-bit
// form.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "crypto/Envelope.h"
#include "tests/window-logic/WindowLogicFixture.h"
#include "text/Utf.h"

namespace textmantle::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The tests press each slot on several kinds of selection and compare clipboard, key events,
// raised windows and editor texts with what the slot should leave behind. CaseOf builds the
// expected results with the same envelope function and key, which works because equal input gives
// an equal envelope. Slots 1, 2 and 4 transform the text and slot 3 passes it on as it is; slot 1
// pastes into the source, slots 2 and 3 into a started editor, and slot 4 pastes nowhere. Further
// tests cover selections within a line, copies without text, and characters outside ASCII.
constexpr std::string_view kPlain = "Hello world";
constexpr std::string_view kRtf = "{\\rtf1\\ansi Hello \\b bold\\b0}";
// The text that kRtf shows: the space after a control word such as \b only ends that word, so
// "Hello \b bold" reads "Hello bold" with one space.
constexpr std::u16string_view kRtfText = u"Hello bold";

enum class Selection { kPlainText, kEnvelope, kRichText, kEnvelopeOfRichText, kRichEnvelope };

struct SelectionCase {
  std::u16string text;    // what the source editor selects
  std::string rtf;        // what it copies beside the text; empty for none
  std::u16string result;  // the plain text a transforming slot puts and pastes
  std::string resultRtf;  // the rich text put beside it when a source is restored; empty: none
};

class SlotTest : public ActionTest,
                 public ::testing::WithParamInterface<std::tuple<int, Selection>> {
 protected:
  // Gives what the source editor copies and what a transforming slot has to make of it. Slot 3
  // uses only the first two members, since it hands the copy on unchanged.
  static SelectionCase CaseOf(Selection selection) {
    const std::string envelope = EncryptToEnvelope(kPlain, kKey, kLineLength);
    const std::string rtfEnvelope = EncryptToEnvelope(kRtf, kKey, kLineLength);
    switch (selection) {
      case Selection::kPlainText:
        return {Pasted(kPlain), "", Pasted(envelope), ""};
      case Selection::kEnvelope:
        return {Pasted(envelope), "", Pasted(kPlain), ""};
      case Selection::kRichText:
        // The rich-text source is what gets encrypted.
        return {std::u16string(kRtfText), std::string(kRtf), Pasted(rtfEnvelope), ""};
      case Selection::kEnvelopeOfRichText:
        // The one case with rich text in the result: decrypting gives back the source, and the
        // plain text put beside it has to be derived from that source.
        return {Pasted(rtfEnvelope), "", std::u16string(kRtfText), std::string(kRtf)};
      case Selection::kRichEnvelope:
        // Rich text whose plain text is an envelope is decrypted: "[v]" is looked for first.
        return {Pasted(envelope), "{\\rtf1 " + envelope + "}", Pasted(kPlain), ""};
    }
    // Reached only by a value outside the enumeration; each named one returns above.
    return {};
  }
};

TEST_P(SlotTest, CopiesTransformsAndPastesWhereTheSlotSays) {
  const auto [slot, selection] = GetParam();
  const SelectionCase c = CaseOf(selection);
  const bool transforms = slot != 3;
  const bool toEditor = slot == 2 || slot == 3;
  LaunchEditors();
  sim::SimEditor source(desktop, "source", c.text);
  source.SelectAll();
  source.SetRichText(c.rtf);

  Press(slot);

  const std::u16string put = transforms ? c.result : c.text;
  EXPECT_EQ(ClipboardText(), put);
  // A plain result goes as plain text only: rich editors would show it in the font of the
  // rich text.
  EXPECT_EQ(ClipboardRichText(), transforms ? c.resultRtf : c.rtf);
  EXPECT_EQ(desktop.ClipboardMarkedSecret(), transforms);
  // Slot 4 ends with the clipboard filled, so no paste keys follow the copy keys.
  EXPECT_EQ(desktop.SentKeyEvents(), slot == 4 ? CopyKeys() : Joined({CopyKeys(), PasteKeys()}));
  std::map<ClipboardFormat, int> reads;
  for (const sim::SimClipboardRead& read : desktop.ClipboardReads()) {
    // Only reads by the program count; the editor that receives a paste also reads the clipboard
    // and would spoil the numbers.
    if (read.reader == desktop.Program().Id()) ++reads[read.format];
  }
  for (const auto& [format, count] : reads) EXPECT_EQ(count, 1) << "reads of format " << format;
  // Slot 3 leaves the copied text unread, while the other slots need it, each format at most once.
  EXPECT_EQ(reads.contains(kFormatUnicodeText), transforms);

  if (toEditor) {
    EXPECT_THAT(desktop.StartedTargets(), ElementsAre("notepad.exe"));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_THAT(desktop.RaisedWindows(), ElementsAre(launched[0]->Window()));
  } else {
    EXPECT_THAT(desktop.StartedTargets(), IsEmpty());
    // Slot 4 raises the source window as slot 1 does, though it pastes nothing there.
    EXPECT_THAT(desktop.RaisedWindows(), ElementsAre(source.Window()));
  }
  if (slot == 4) {
    EXPECT_EQ(source.Text(), c.text);
    EXPECT_EQ(source.Pastes(), 0);
  } else {
    const sim::SimEditor& target = toEditor ? *launched[0] : source;
    EXPECT_EQ(target.Text(), put);
    EXPECT_EQ(target.Caret(), 0u) << "Ctrl+Home follows the paste";
  }
  EXPECT_FALSE(logic->Armed());
  // Holds for slot 3 too: an untransformed copy is also due to be cleared.
  EXPECT_TRUE(logic->ClearPending());
}

std::string SelectionName(Selection selection) {
  switch (selection) {
    case Selection::kPlainText:
      return "PlainText";
    case Selection::kEnvelope:
      return "Envelope";
    case Selection::kRichText:
      return "RichText";
    case Selection::kEnvelopeOfRichText:
      return "EnvelopeOfRichText";
    case Selection::kRichEnvelope:
      return "RichTextHoldingAnEnvelope";
  }
  return {};
}

// Four slots by five selections make 20 tests, with names such as "Slot1_PlainText"; the names may
// hold only letters, digits and underscores here.
INSTANTIATE_TEST_SUITE_P(
    EverySlotAndSelection, SlotTest,
    ::testing::Combine(::testing::Values(1, 2, 3, 4),
                       ::testing::Values(Selection::kPlainText, Selection::kEnvelope,
                                         Selection::kRichText, Selection::kEnvelopeOfRichText,
                                         Selection::kRichEnvelope)),
    [](const auto& row) {
      return "Slot" + std::to_string(std::get<0>(row.param)) + "_" +
             SelectionName(std::get<1>(row.param));
    });

class MidLineTest : public ActionTest, public ::testing::WithParamInterface<int> {};

TEST_P(MidLineTest, AResultTakesThePlaceOfTheSelectionWithNoBreakAdded) {
  const int slot = GetParam();
  LaunchEditors();
  const std::u16string envelope = Pasted(EncryptToEnvelope("SECRET", kKey, kLineLength));
  sim::SimEditor source(desktop, "source", u"before SECRET after");
  // The order matters: the first round encrypts "SECRET", and the second decrypts the envelope
  // that the first left in the line.
  const std::u16string results[] = {envelope, u"SECRET"};
  for (const std::u16string& result : results) {
    SCOPED_TRACE(Utf16ToUtf8(result));
    // The 13 characters not selected are "before " with 7 and " after" with 6. In the first round
    // 19 - 13 gives 6, the length of "SECRET"; in the second it gives the length of the envelope.
    source.Select(7, source.Text().size() - 13);
    // Slot 2 left its editor in front, and the next press has to act on the source again.
    desktop.Activate(source.Window());
    Press(slot);
    EXPECT_EQ(ClipboardText(), result);
    EXPECT_EQ(ClipboardRichText(), "");
    if (slot == 2) {
      EXPECT_EQ(launched.back()->Text(), result);
    }
    if (slot == 1) {
      EXPECT_EQ(source.Text(), u"before " + result + u" after");
    } else {
      // Slots 2 and 4 do not change the source, so the test writes the result there itself and the
      // second round finds the envelope in place.
      source.SetText(u"before " + result + u" after");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(TransformingSlots, MidLineTest, ::testing::Values(1, 2, 4),
                         [](const auto& row) { return "Slot" + std::to_string(row.param); });

class NoTextTest : public ActionTest, public ::testing::WithParamInterface<int> {};

TEST_P(NoTextTest, PutsNothingPastesNothingRaisesNothingButArmsTheClear) {
  LaunchEditors();
  OpenDeafWindow();
  Press(GetParam());
  // The deaf window copies nothing, so this bitmap is the change that the press was waiting for:
  // it uses up the press although it holds no text.
  OtherPuts({{kFormatBitmap, {}}});
  desktop.RunPending();

  EXPECT_THAT(desktop.ClipboardFormats(), ElementsAre(kFormatBitmap));
  EXPECT_EQ(desktop.SentKeyEvents(), CopyKeys());
  EXPECT_THAT(desktop.RaisedWindows(), IsEmpty());
  EXPECT_THAT(desktop.StartedTargets(), IsEmpty());
  EXPECT_FALSE(logic->Armed());
  EXPECT_TRUE(logic->ClearPending());
}

// Slot 3 is left out, as it does not read the text and so does not depend on there being one.
INSTANTIATE_TEST_SUITE_P(TransformingSlots, NoTextTest, ::testing::Values(1, 2, 4),
                         [](const auto& row) { return "Slot" + std::to_string(row.param); });

TEST_F(ActionTest, TextsAndKeysGoThroughTheirEightBitFormAndComeBackWhole) {
  struct Case {
    const char* name;
    std::u16string text;
    std::string textBytes;
    std::u16string key;
    std::string keyBytes;
  };
  const std::u16string cyrillic =
      u"Съешь же ещё этих мягких французских булок, да выпей чаю "
      u"🙂";
  // In Windows-1252 the letters ü and ß are FC and DF, the dash is 96 and the euro sign 80. The
  // byte literal is split after \xDF because the "e" that follows would otherwise be read as
  // another hex digit.
  const Case cases[] = {
      {"fits Windows-1252: its bytes", u"Grüße – 5 €",
       "Gr\xFC\xDF"
       "e \x96 5 \x80",
       u"schlüssel", "schl\xFCssel"},
      {"does not fit: UTF-8", cyrillic, Utf16ToUtf8(cyrillic), u"ключ 🔑", Utf16ToUtf8(u"ключ 🔑")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::SimEditor editor(desktop, "editor", c.text);
    view.keyName = c.key;

    editor.SelectAll();
    Press(1);
    // The envelope has to match one made from the expected bytes of both text and key, so a wrong
    // form of either shows here.
    EXPECT_EQ(editor.Text(), Pasted(EncryptToEnvelope(c.textBytes, c.keyBytes, kLineLength)));

    editor.SelectAll();
    // The same slot now finds an envelope and decrypts it; the original text has to return from
    // its bytes.
    Press(1);
    EXPECT_EQ(editor.Text(), c.text);
  }
}

}  // namespace
}  // namespace textmantle::testing
