/*
 * Pins down the byte format in which clipboard contents are saved: a 0x01 start, then an id, a
 * name, a data size and the data for an entry, and a 0x00 after the last one. The value tests send
 * single integers and strings through ValueWriter and back through ValueReader, apart from the
 * list around them. The file tests do the same for whole lists with WriteClipboardFile and
 * ReadClipboardFile. The damage table feeds the reader broken bytes and checks the offset and the
 * text of the EClipboardFile it throws.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clipboard/ClipboardFile.h"
#include "clipboard/ClipboardFileValues.h"
#include "tests/support/Hex.h"
#include "text/CodePage.h"

namespace textmantle::testing {
namespace {

const CodePage kWindows1252(1252);

// The hex is the complete encoding, tag byte included.
struct IntegerCase {
  std::int32_t value;
  const char* hex;
};

// A tag gives the width: 02 for one byte, 03 for two, 04 for four, low byte first and signed. 200
// would fit one unsigned byte, but C8 alone would read back as -56, so it becomes C8 00. In the
// same way 0xC0F3 is 49395, past 32767, and takes four bytes.
TEST(ClipboardFileValuesTest, IntegersTakeTheSmallestSignedForm) {
  const IntegerCase cases[] = {
      {13, "02 0D"},
      {127, "02 7F"},
      {-128, "02 80"},
      {128, "03 80 00"},
      {200, "03 C8 00"},
      {-129, "03 7F FF"},
      {32767, "03 FF 7F"},
      {32768, "04 00 80 00 00"},
      {0xC0F3, "04 F3 C0 00 00"},
      {-2147483647 - 1, "04 00 00 00 80"},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.value);
    ValueWriter writer;
    writer.WriteInteger(c.value);
    const Bytes bytes = std::move(writer).Take();
    EXPECT_EQ(ToHex(bytes), ToHex(HexBytes(c.hex)));
    ValueReader reader(bytes);
    EXPECT_EQ(reader.ReadInteger("value"), c.value);
    // The reader must stop right at the end. One that took a byte too few could still return the
    // right value and then misread the next field.
    EXPECT_EQ(reader.Offset(), bytes.size());
  }
}

struct NameCase {
  const char* label;
  std::string eightBit;  // Windows-1252, or UTF-8 where 1252 has no bytes for the text
  std::string hexStart;  // the encoding, or its start for long ones
};

// Lengths count bytes of the encoded text, not characters: the four bytes of the 1252 name become
// five, because E4 turns into C3 A4. Tag 06 has a one-byte length, too small for 300, so that name
// takes tag 0C with a four-byte length, 2C 01 00 00.
TEST(ClipboardFileValuesTest, AsciiNamesAreShortStringsOthersUtf8) {
  const NameCase cases[] = {
      {"empty", "", "06 00"},
      {"ascii", "HTML Format", "06 0B 48 54 4D 4C 20 46 6F 72 6D 61 74"},
      {"windows-1252", "K\xE4se", "14 05 00 00 00 4B C3 A4 73 65"},
      {"outside 1252", "\xD0\x9F\xD1\x80", "14 04 00 00 00 D0 9F D1 80"},
      {"long ascii", std::string(300, 'n'), "0C 2C 01 00 00 6E 6E"},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    ValueWriter writer;
    writer.WriteString(c.eightBit, kWindows1252);
    const Bytes bytes = std::move(writer).Take();
    // The long case lists just its first letters, hence a prefix match. Surplus bytes at the end
    // would still be noticed by the offset check below.
    EXPECT_THAT(ToHex(bytes), ::testing::StartsWith(ToHex(HexBytes(c.hexStart))));
    ValueReader reader(bytes);
    EXPECT_EQ(reader.ReadString("name", kWindows1252), c.eightBit);
    EXPECT_EQ(reader.Offset(), bytes.size());
  }
}

// Tag 12 counts UTF-16 units, so a length of 4 covers eight bytes. Text that 1252 can't express
// comes back as UTF-8, the same eight-bit form the writer accepts.
TEST(ClipboardFileValuesTest, Utf16NamesAreReadIntoTheEightBitForm) {
  const Bytes inWindows1252 = HexBytes("12 04 00 00 00 4B 00 E4 00 73 00 65 00");
  ValueReader reader(inWindows1252);
  EXPECT_EQ(reader.ReadString("name", kWindows1252), "K\xE4se");
  const Bytes outside1252 = HexBytes("12 02 00 00 00 1F 04 40 04");
  ValueReader outside(outside1252);
  EXPECT_EQ(outside.ReadString("name", kWindows1252), "\xD0\x9F\xD1\x80");
}

TEST(ClipboardFileTest, TheWorkedExamplesByteForByte) {
  const std::vector<ClipboardFileEntry> abc = {
      {13, "", {0x61, 0x00, 0x62, 0x00, 0x63, 0x00, 0x00, 0x00}}};
  // Read in order: 01 start, 02 0D id 13, 06 00 empty name, 02 08 size 8, eight data bytes, 00
  // end.
  const Bytes abcFile = HexBytes("01 02 0D 06 00 02 08 61 00 62 00 63 00 00 00 00");
  EXPECT_EQ(ToHex(WriteClipboardFile(abc, kWindows1252)), ToHex(abcFile));
  EXPECT_EQ(ReadClipboardFile(abcFile, kWindows1252), abc);

  EXPECT_EQ(ToHex(WriteClipboardFile({}, kWindows1252)), "0100");
  EXPECT_TRUE(ReadClipboardFile(HexBytes("01 00"), kWindows1252).empty());

  const std::vector<ClipboardFileEntry> html = {{0xC0F3, "HTML Format", Bytes(300, 'h')}};
  const Bytes htmlFile = WriteClipboardFile(html, kWindows1252);
  // One start byte, 21 bytes before the data, the data and one end byte. The 21 are 5 for the id,
  // 2 + 11 for the name and 3 for the size, since 300 needs the two-byte form 2C 01.
  ASSERT_EQ(htmlFile.size(), 1 + 21 + 300 + 1u);
  EXPECT_EQ(ToHex(std::span(htmlFile).subspan(1, 21)),
            ToHex(HexBytes("04 F3 C0 00 00 06 0B 48 54 4D 4C 20 46 6F 72 6D 61 74 03 2C 01")));
  EXPECT_EQ(ReadClipboardFile(htmlFile, kWindows1252), html);
}

// Entry 1 has no data and must not be written, because the reader refuses a size of 0. Reading
// stops at the 00 that ends the list, so what is appended after it does not matter.
TEST(ClipboardFileTest, EmptyBlocksAreLeftOutAndTrailingBytesIgnored) {
  const std::vector<ClipboardFileEntry> entries = {{1, "", {}}, {0x200, "", {1, 2}}};
  Bytes file = WriteClipboardFile(entries, kWindows1252);
  EXPECT_EQ(ToHex(file), ToHex(HexBytes("01 03 00 02 06 00 02 02 01 02 00")));
  file.insert(file.end(), {0xFF, 0x01, 0x02});
  EXPECT_EQ(ReadClipboardFile(file, kWindows1252),
            (std::vector<ClipboardFileEntry>{{0x200, "", {1, 2}}}));
}

// For a wrong tag or a bad value the offset is that of the value's tag. For a length larger than
// the rest of the file it is the byte after the length, where the contents would begin.
struct DamageCase {
  const char* name;
  const char* hex;
  std::size_t offset;
  const char* reason;
};

// GoogleTest finds this by argument lookup and shows the name in failures instead of the raw bytes
// of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
  *os << c.name;
}

class ClipboardFileDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(ClipboardFileDamageTest, IsRefusedSayingWhereAndWhy) {
  const DamageCase& c = GetParam();
  try {
    ReadClipboardFile(HexBytes(c.hex), kWindows1252);
    FAIL() << "accepted";
  } catch (const EClipboardFile& error) {
    EXPECT_EQ(error.Offset(), c.offset);
    EXPECT_EQ(std::string(error.what()),
              "Clipboard file is damaged at byte " + std::to_string(c.offset) + ": " + c.reason);
  }
}

// One good entry, CF_TEXT "a", to build damaged files after.
#define GOOD_ENTRY "02 01 06 00 02 01 61 "

// The good entry is 7 bytes, so after the 01 the next id is at byte 8. Bytes left in the file
// include the end mark, hence 2 for "61 00". The UTF-16 count 0x7FFFFFFF is doubled to 4294967294
// bytes, which a signed 32-bit product could not hold. The size bytes 00 00 00 80 are read as
// signed and so are reported as negative.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClipboardFileDamageTest,
    ::testing::Values(
        DamageCase{"Empty", "", 0, "the file is empty"},
        DamageCase{"NoListStart", "02 00", 0,
                   "the file does not begin with the list start 0x01 (found 0x02)"},
        DamageCase{"NoEndOfList", "01 " GOOD_ENTRY, 8, "the file ends before the end of the list"},
        DamageCase{"IdNotAnInteger", "01 06 00 06 00 02 01 61 00", 1,
                   "the format id has tag 0x06, which is not an integer"},
        DamageCase{"UnknownTag", "01 " GOOD_ENTRY "05 00", 8,
                   "the format id has tag 0x05, which is not an integer"},
        DamageCase{"NameNotAString", "01 02 01 02 00 02 01 61 00", 3,
                   "the format name has tag 0x02, which is not a string"},
        DamageCase{"SizeNotAnInteger", "01 02 01 06 00 06 01 61 00", 5,
                   "the data size has tag 0x06, which is not an integer"},
        DamageCase{"EndsInsideAnInteger", "01 04 00 C0", 1, "the file ends inside the format id"},
        DamageCase{"EndsBeforeTheName", "01 02 01", 3, "the file ends before the format name"},
        DamageCase{"DataLargerThanTheFile", "01 02 01 06 00 02 08 61 00", 7,
                   "the data is 8 bytes long, more than the 2 bytes left in the file"},
        DamageCase{"LargestSizeInASmallFile", "01 02 01 06 00 04 FF FF FF 7F 61 00", 10,
                   "the data is 2147483647 bytes long, more than the 2 bytes left in the file"},
        DamageCase{"TwoToThe31", "01 02 01 06 00 04 00 00 00 80 61 00", 5,
                   "the data size -2147483648 is not a positive number of bytes"},
        DamageCase{"NegativeSize", "01 02 01 06 00 02 FF 61 00", 5,
                   "the data size -1 is not a positive number of bytes"},
        DamageCase{"ZeroSize", "01 02 01 06 00 02 00 00", 5,
                   "the data size 0 is not a positive number of bytes"},
        DamageCase{"NameLongerThanTheFile", "01 02 01 06 09 41 00", 5,
                   "the format name is 9 bytes long, more than the 2 bytes left in the file"},
        DamageCase{"Utf16NameCountTooLarge", "01 02 01 12 FF FF FF 7F 41 00", 8,
                   "the format name is 4294967294 bytes long, more than the 2 bytes left in the "
                   "file"},
        DamageCase{"Utf16NameUnpairedSurrogate", "01 02 01 12 01 00 00 00 00 D8 02 01 61 00", 3,
                   "the format name is not valid UTF-16"},
        DamageCase{"Utf8NameInvalid", "01 02 01 14 02 00 00 00 C3 28 02 01 61 00", 3,
                   "the format name is not valid UTF-8"},
        DamageCase{"NameWithAZeroByte", "01 02 01 06 02 41 00 02 01 61 00", 3,
                   "the format name contains a zero byte"}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return param.param.name; });

}  // namespace
}  // namespace textmantle::testing
