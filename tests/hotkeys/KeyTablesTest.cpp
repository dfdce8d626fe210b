/*
 * Checks the US English and German key tables, whose rows tie a virtual key to a scan code, an
 * extended flag and a UTF-8 name. Some tests look rows up by layout name, virtual key or scan code
 * and compare them with values written out here; others walk both tables and check rules that hold
 * for whole tables. The tests change nothing in the tables, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/layouts/KeyTables.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

// A table added here is held to the uniqueness, media key and completeness checks. The tests with
// written-out rows name their two layouts directly and need new columns instead.
const KeyboardLayoutTable* const kTables[] = {&UsEnglishLayout(), &GermanLayout()};

TEST(KeyTablesTest, FindsTablesByLayoutName) {
  // Compares addresses, so the lookup must return the one shared table and not a copy.
  EXPECT_EQ(FindLayoutTable("00000409"), &UsEnglishLayout());
  EXPECT_EQ(FindLayoutTable("00000407"), &GermanLayout());
  // An unknown name and an empty one both give null, with no fallback to a default layout.
  EXPECT_EQ(FindLayoutTable("0000040C"), nullptr);
  EXPECT_EQ(FindLayoutTable(""), nullptr);
  EXPECT_EQ(UsEnglishLayout().handle, 0x04090409u);
  EXPECT_EQ(GermanLayout().handle, 0x04070407u);
}

// One row per virtual key, and no two rows share a scan code with the same extended flag,
// except the generic and left-hand forms of Shift, Ctrl and Alt.
TEST(KeyTablesTest, RowsAreUniqueByVirtualKeyAndByScanCode) {
  for (const KeyboardLayoutTable* table : kTables) {
    SCOPED_TRACE(table->layoutName);
    // The sets start empty for each table, since the two layouts naturally repeat each other's
    // keys and codes.
    std::set<std::uint8_t> virtualKeys;
    std::set<std::pair<std::uint8_t, bool>> scanCodes;
    for (const KeyRow& row : table->keys) {
      // Inserting reports false for a key already present. The key is printed as an int because a
      // std::uint8_t would be streamed as a character.
      EXPECT_TRUE(virtualKeys.insert(row.virtualKey).second) << int{row.virtualKey};
      EXPECT_NE(row.scanCode, 0) << int{row.virtualKey};
      EXPECT_TRUE(IsValidUtf8(row.name)) << int{row.virtualKey};
      // Left Shift, Ctrl and Alt (0xA0, 0xA2, 0xA4) repeat the codes of the generic keys 0x10,
      // 0x11 and 0x12. Leaving out just the left-hand rows keeps the generic ones in the set, so
      // another row with the same code still fails.
      const bool leftHand =
          row.virtualKey == 0xA0 || row.virtualKey == 0xA2 || row.virtualKey == 0xA4;
      if (!leftHand) {
        EXPECT_TRUE(scanCodes.insert({row.scanCode, row.extended}).second) << int{row.virtualKey};
      }
    }
  }
}

TEST(KeyTablesTest, NavigationBlockAndNumericPadShareScanCodes) {
  struct Case {
    std::uint8_t scanCode;
    bool extended;
    std::uint8_t virtualKey;
    std::string_view us;
    std::string_view german;
  };
  // The extended flag decides between two keys with one scan code: 0x47 is Home with it and pad 7
  // without. Code 0x45 is Num Lock with the flag and Pause without, which is why a hotkey text
  // that drops the flag calls Num Lock "Pause".
  const Case cases[] = {
      {0x47, true, 0x24, "Home", "POS1"},
      {0x47, false, 0x67, "Num 7", "7 (ZEHNERTASTATUR)"},
      {0x52, true, 0x2D, "Insert", "EINFG"},
      {0x52, false, 0x60, "Num 0", "0 (ZEHNERTASTATUR)"},
      {0x53, true, 0x2E, "Delete", "ENTF"},
      {0x53, false, 0x6E, "Num Del", "KOMMA (ZEHNERTASTATUR)"},
      {0x49, true, 0x21, "Page Up", "BILD-NACH-OBEN"},
      {0x51, true, 0x22, "Page Down", "BILD-NACH-UNTEN"},
      {0x45, true, 0x90, "Num Lock", "NUM-FESTSTELL"},
      {0x45, false, 0x13, "Pause", "PAUSE"},
      {0x35, true, 0x6F, "Num /", "/ (ZEHNERTASTATUR)"},
      {0x1D, true, 0xA3, "Right Ctrl", "STRG-RECHTS"},
      {0x38, true, 0xA5, "Right Alt", "ALT GR"},
      {0x36, false, 0xA1, "Right Shift", "UMSCHALT RECHTS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.us);
    const KeyRow* us = FindKeyByScanCode(UsEnglishLayout(), c.scanCode, c.extended);
    const KeyRow* german = FindKeyByScanCode(GermanLayout(), c.scanCode, c.extended);
    // Both rows are dereferenced below, so a missing one has to end the test here.
    ASSERT_NE(us, nullptr);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(us->virtualKey, c.virtualKey);
    EXPECT_EQ(german->virtualKey, c.virtualKey);
    EXPECT_EQ(us->name, c.us);
    EXPECT_EQ(german->name, c.german);
    // The lookup by virtual key must reach the very same row, not merely an equal one.
    EXPECT_EQ(FindKeyByVirtualKey(UsEnglishLayout(), c.virtualKey), us);
  }
  // Code 0x1E belongs to the letter A and has no extended twin; the lookup must give null rather
  // than fall back to the plain key.
  EXPECT_EQ(FindKeyByScanCode(UsEnglishLayout(), 0x1E, true), nullptr);
}

TEST(KeyTablesTest, GermanLayoutSwapsYAndZAndHasItsOwnPunctuation) {
  struct Case {
    std::uint8_t virtualKey;
    std::uint8_t usScan;
    std::string_view us;
    std::uint8_t germanScan;
    std::string_view german;
  };
  // A virtual key follows the character and a scan code the position on the keyboard: Y sits at
  // 0x15 on the US layout and at 0x2C on the German one, with Z the other way round.
  const Case cases[] = {
      {'Y', 0x15, "Y", 0x2C, "Y"},
      {'Z', 0x2C, "Z", 0x15, "Z"},
      {0xBA, 0x27, ";", 0x1A, "Ü"},
      {0xBB, 0x0D, "=", 0x1B, "+"},
      {0xBC, 0x33, ",", 0x33, ","},
      {0xBD, 0x0C, "-", 0x35, "-"},
      {0xBE, 0x34, ".", 0x34, "."},
      {0xBF, 0x35, "/", 0x2B, "#"},
      {0xC0, 0x29, "`", 0x27, "Ö"},
      {0xDB, 0x1A, "[", 0x0C, "ß"},
      {0xDC, 0x2B, "\\", 0x29, "ZIRKUMFLEX"},
      {0xDD, 0x1B, "]", 0x0D, "AKUT"},
      {0xDE, 0x28, "'", 0x28, "Ä"},
      {0xE2, 0x56, "\\", 0x56, "<"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.virtualKey});
    const KeyRow* us = FindKeyByVirtualKey(UsEnglishLayout(), c.virtualKey);
    const KeyRow* german = FindKeyByVirtualKey(GermanLayout(), c.virtualKey);
    ASSERT_NE(us, nullptr);
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(us->scanCode, c.usScan);
    EXPECT_EQ(us->name, c.us);
    EXPECT_EQ(german->scanCode, c.germanScan);
    EXPECT_EQ(german->name, c.german);
    EXPECT_FALSE(us->extended);
    EXPECT_FALSE(german->extended);
  }
}

// Media rows carry no name, so texts for them have to come from another table, kMediaKeyNames.
TEST(KeyTablesTest, MediaKeysAreExtendedAndNameless) {
  for (const KeyboardLayoutTable* table : kTables) {
    for (unsigned key = 0xA6; key <= 0xB7; ++key) {
      SCOPED_TRACE(key);
      const KeyRow* row = FindKeyByVirtualKey(*table, static_cast<std::uint8_t>(key));
      ASSERT_NE(row, nullptr);
      EXPECT_TRUE(row->extended);
      EXPECT_TRUE(row->name.empty());
    }
  }
  // The loop above has already ended the test if this row were missing, so it can be used without
  // a check of its own.
  const KeyRow* mute = FindKeyByVirtualKey(UsEnglishLayout(), 0xAD);
  EXPECT_EQ(mute->scanCode, 0x20);
  // Mute and the letter D share code 0x20 and differ in the extended flag alone.
  EXPECT_EQ(FindKeyByScanCode(UsEnglishLayout(), 0x20, true), mute);
  EXPECT_EQ(FindKeyByScanCode(UsEnglishLayout(), 0x20, false)->name, "D");
}

TEST(KeyTablesTest, EveryLayoutMapsTheKeysThatTheProgramNames) {
  // Comparing whole sets catches a missing key as well as an unexpected one, so a key added to a
  // table must also be added here.
  std::set<unsigned> expected;
  for (unsigned key : {0x08u, 0x09u, 0x0Du, 0x10u, 0x11u, 0x12u, 0x13u, 0x14u, 0x1Bu, 0x20u, 0x2Cu,
                       0x2Du, 0x2Eu, 0x5Bu, 0x5Cu, 0x5Du, 0x90u, 0x91u, 0xE2u}) {
    expected.insert(key);
  }
  for (unsigned key = 0x21; key <= 0x28; ++key) expected.insert(key);
  for (unsigned key = '0'; key <= '9'; ++key) expected.insert(key);
  for (unsigned key = 'A'; key <= 'Z'; ++key) expected.insert(key);
  for (unsigned key = 0x60; key <= 0x6F; ++key) {
    if (key != 0x6C) expected.insert(key);  // VK_SEPARATOR: no key of these layouts
  }
  for (unsigned key = 0x70; key <= 0x87; ++key) expected.insert(key);
  // This range joins the left and right modifier keys (0xA0 to 0xA5) with the media keys (0xA6 to
  // 0xB7).
  for (unsigned key = 0xA0; key <= 0xB7; ++key) expected.insert(key);
  for (unsigned key :
       {0xBAu, 0xBBu, 0xBCu, 0xBDu, 0xBEu, 0xBFu, 0xC0u, 0xDBu, 0xDCu, 0xDDu, 0xDEu}) {
    expected.insert(key);
  }
  for (const KeyboardLayoutTable* table : kTables) {
    SCOPED_TRACE(table->layoutName);
    // A set hides duplicate rows; those are caught by the uniqueness test.
    std::set<unsigned> mapped;
    for (const KeyRow& row : table->keys) mapped.insert(row.virtualKey);
    EXPECT_EQ(mapped, expected);
  }
}

}  // namespace
}  // namespace textmantle
