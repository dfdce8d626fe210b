/*
 * Checks that clipboard contents survive being saved to a list of entries and loaded again, in
 * memory and through files on disk. The other application fills the clipboard, the program saves
 * it, and the result is loaded on the same desktop or on a second one with different registered
 * ids. The other half feeds in cut, damaged or oversized data and failing paths. There the rule is
 * all or nothing: a refused load leaves the clipboard unchanged, and a failed save leaves the
 * earlier file in place with no temporary file beside it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "SimClipboardFixture.h"
#include "clipboard/ClipboardFile.h"
#include "clipboard/ProgramClipboard.h"

namespace textmantle::testing {
namespace {

namespace st = sim::testing;
using namespace std::string_view_literals;
using ::testing::HasSubstr;

// Every memory block on the clipboard under its format's name, or its id for unnamed ones:
// what must survive a save and a load on another system, where registered ids differ.
std::map<std::string, Bytes> BlocksByName(sim::SimDesktop& desktop, Platform& platform) {
  std::map<std::string, Bytes> blocks;
  for (const ClipboardFormat format : desktop.ClipboardFormats()) {
    const auto block = desktop.ClipboardBlock(format);
    // Formats without a memory block, such as a bitmap, are left out, so comparing two of these
    // maps says nothing about them.
    if (!block) continue;
    const std::string name = platform.Clipboard().GetClipboardFormatName(format);
    // A private id such as 0x0200 has no registered name and is keyed as "512". The map sorts by
    // key, so the order on the clipboard is not compared either.
    blocks[name.empty() ? std::to_string(format) : name] = *block;
  }
  return blocks;
}

// Adds a varied clipboard and the check for refused files to the shared fixture.
class ClipboardFileLoadTest : public SimClipboardFixture {
 protected:
  // A clipboard of every kind of format: text, rich text, names in and outside ASCII, a
  // private format with a 16-bit id, and a bitmap, which is no memory block.
  void PutVariedContent() {
    // The name with the byte E4 is not valid UTF-8, while the Cyrillic one is, so both kinds of
    // name pass through the file. The private block starts with a zero byte and would come out
    // empty if it were handled as a C string.
    OtherPuts({{kFormatUnicodeText, st::Utf16Le(u"Grüße 🙂\0"sv)},
               {clipboard.RichTextFormatId(), st::Bytes("{\\rtf1 Gr\\'fc\\'dfe}")},
               {clipboard.HtmlFormatId(), st::Bytes("Version:0.9\r\n<b>x</b>")},
               {OtherRegisters("K\xE4se"), st::Bytes("cheese")},
               {OtherRegisters("\xD0\x9F\xD1\x80\xD0\xB8"), st::Bytes("privet")},
               {0x0200, HexBytes("00 01 02 FF")},
               {kFormatBitmap, {}}});
  }

  // Loading must fail with EClipboardFile and leave the clipboard exactly as it was.
  void ExpectRefused(const Bytes& file) {
    const ClipboardContent before = Content();
    // The sequence number reveals a clipboard that was emptied and refilled with the same blocks,
    // which comparing the content alone would miss.
    const std::uint32_t sequence = desktop.ClipboardSequence();
    EXPECT_THROW(clipboard.LoadAllFormats(file), EClipboardFile);
    EXPECT_EQ(Content(), before);
    EXPECT_EQ(desktop.ClipboardSequence(), sequence);
    EXPECT_FALSE(desktop.ClipboardIsOpen());
  }
};

TEST_F(ClipboardFileLoadTest, SaveThenLoadElsewhereRestoresEveryMemoryBlockByName) {
  desktop.SetBlockSlack(5);  // saved too: the file holds whole blocks
  PutVariedContent();
  const std::map<std::string, Bytes> saved = BlocksByName(desktop, program);
  const Bytes file = clipboard.SaveAllFormats();
  EXPECT_FALSE(desktop.ClipboardIsOpen());

  // Another system, where the same names were registered in another order.
  sim::SimDesktop elsewhere;
  Platform& platform = elsewhere.Program().Services();
  // These names take their ids before the ProgramClipboard below exists, so the ids here differ
  // from those in the file. A load that trusted the stored ids would put blocks under the wrong
  // names.
  platform.Clipboard().RegisterClipboardFormat("Unrelated");
  platform.Clipboard().RegisterClipboardFormat("\xD0\x9F\xD1\x80\xD0\xB8");
  ProgramClipboard elsewhereClipboard(platform);
  const std::uint32_t sequence = elsewhere.ClipboardSequence();
  elsewhereClipboard.LoadAllFormats(file);

  EXPECT_EQ(BlocksByName(elsewhere, platform), saved);
  // The map comparison skips formats without a block, so a bitmap that slipped in needs this check
  // of its own.
  for (const ClipboardFormat format : elsewhere.ClipboardFormats()) {
    EXPECT_NE(format, kFormatBitmap);
  }
  EXPECT_EQ(elsewhere.ClipboardSequence(), sequence + 1) << "one access period";
  EXPECT_FALSE(elsewhere.ClipboardIsOpen());
}

TEST_F(ClipboardFileLoadTest, AThousandFormatsAreEnumeratedOnceAndAllSaved) {
  std::vector<std::pair<ClipboardFormat, Bytes>> formats;
  for (int i = 0; i < 1000; ++i) {
    // Each block holds its own number, so blocks swapped between formats would show.
    formats.emplace_back(OtherRegisters("application/x-many-" + std::to_string(i)),
                         st::Bytes(std::to_string(i)));
  }
  OtherPuts(formats);
  const ClipboardContent before = Content();
  // The count keeps running on the desktop, so the test uses the difference across the save.
  const int enumerations = desktop.ClipboardEnumerations();

  const Bytes file = clipboard.SaveAllFormats();

  // Starting again from the first format for each one would cost about 500,000 steps for 1000
  // formats.
  EXPECT_EQ(desktop.ClipboardEnumerations() - enumerations, 1000 + 1) << "each once, then the end";
  clipboard.ClearClipboard();
  clipboard.LoadAllFormats(file);
  // On the same desktop the names lead back to the same ids, so whole contents can be compared
  // here, ids and order included.
  EXPECT_EQ(Content(), before);
}

TEST_F(ClipboardFileLoadTest, AFileOfMoreFormatsThanTheSystemRegistersIsRefusedWhole) {
  std::vector<ClipboardFileEntry> entries;
  // Runs from 0 to 100000 inclusive, which makes 100001 entries. They share one id but have
  // different names, and since the name decides, each needs a registration. Windows has 16,384
  // registered ids, 0xC000 to 0xFFFF.
  for (int i = 0; i <= 100000; ++i) {
    entries.push_back({0xC000, "application/x-format-" + std::to_string(i), {1}});
  }
  const Bytes file = WriteClipboardFile(entries, program.LegacyCodePage());
  OtherPuts({{kFormatText, st::Bytes("precious")}});
  const ClipboardContent before = Content();
  const std::uint32_t sequence = desktop.ClipboardSequence();

  try {
    clipboard.LoadAllFormats(file);
    ADD_FAILURE() << "loaded";
  } catch (const ETooManyFormats& error) {
    EXPECT_THAT(error.what(), HasSubstr(" of the file's 100001 formats cannot be registered"));
  }
  // This holds only if the ids are obtained before the clipboard is emptied; otherwise running out
  // halfway would lose "precious".
  EXPECT_EQ(Content(), before);
  EXPECT_EQ(desktop.ClipboardSequence(), sequence);
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

TEST_F(ClipboardFileLoadTest, TheWorkedExampleLoadsAndAnEmptyClipboardSavesAsTwoBytes) {
  EXPECT_EQ(ToHex(clipboard.SaveAllFormats()), "0100");

  OtherPuts({{kFormatText, st::Bytes("before")}});
  // The 08 is the size of the data: the eight bytes from 61 00 to 00 00 become the block, and the
  // last 00 ends the list.
  clipboard.LoadAllFormats(HexBytes("01 02 0D 06 00 02 08 61 00 62 00 63 00 00 00 00"));
  EXPECT_EQ(desktop.ClipboardBlock(kFormatUnicodeText), HexBytes("61 00 62 00 63 00 00 00"));
  EXPECT_EQ(clipboard.ReadUnicodeText(), u"abc");
  // A clip file holds what the user saved from earlier actions: no history tool keeps it.
  EXPECT_TRUE(desktop.ClipboardMarkedSecret());

  // An empty list is a valid file and empties the clipboard. Whatever follows the end of the list
  // is ignored.
  clipboard.LoadAllFormats(HexBytes("01 00 FF FF"));
  EXPECT_TRUE(Content().empty());
}

TEST_F(ClipboardFileLoadTest, NamesDecideIdsAndUnnamedIdsOutsideTheRangeAreSkipped) {
  // Written value by value, so that entries can carry ids that no real clipboard would list.
  ValueWriter writer;
  writer.WriteListStart();
  // Writes one entry in the order the loader expects: id, name, size, bytes.
  const auto entry = [&](std::int32_t id, std::string_view name, std::string_view data) {
    writer.WriteInteger(id);
    writer.WriteString(name, program.LegacyCodePage());
    writer.WriteInteger(static_cast<std::int32_t>(data.size()));
    writer.WriteBytes(st::Bytes(data));
  };
  // With a name the stored id does not count, neither 0xC0F3 nor 0. Without one the id must itself
  // be usable: 0, -5 and 70000, which is above 65535, are dropped, while 0x0200 stays. Dropped
  // entries do not make the file fail.
  entry(0xC0F3, "HTML Format", "html");
  entry(0, "My Format", "mine");
  entry(0, "", "no id");
  entry(70000, "", "too large");
  entry(-5, "", "negative");
  entry(0x0200, "", "private");
  writer.WriteListEnd();
  const Bytes file = std::move(writer).Take();

  clipboard.LoadAllFormats(file);
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(Content(), (ClipboardContent{{clipboard.HtmlFormatId(), st::Bytes("html")},
                                         {clipboard.MyFormatId(), st::Bytes("mine")},
                                         {0x0200, st::Bytes("private")}}));
}

TEST_F(ClipboardFileLoadTest, AFileCutAtAnyByteIsRefusedAndChangesNothing) {
  PutVariedContent();
  Bytes file = clipboard.SaveAllFormats();
  // A UTF-16 name too, which is read but never written.
  file.pop_back();
  // The byte removed above was the end of the list; these bytes add one more entry and end with a
  // new list end.
  for (const std::uint8_t byte : HexBytes("02 05 12 02 00 00 00 4E 00 E4 00 02 01 2A 00")) {
    file.push_back(byte);
  }
  // Replaces the content that was saved, so even a partial load of the cut file would be noticed.
  OtherPuts({{kFormatText, st::Bytes("precious")}});
  // Covers every shorter length, from the empty file up to the one that lacks just the final list
  // end.
  for (std::size_t length = 0; length < file.size(); ++length) {
    SCOPED_TRACE(length);
    ExpectRefused(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length)));
  }
  // The uncut file must load, which proves that the refusals came from the cuts and not from the
  // added entry.
  clipboard.LoadAllFormats(file);
  EXPECT_EQ(desktop.ClipboardBlock(OtherRegisters("N\xE4")), Bytes{0x2A});
}

TEST_F(ClipboardFileLoadTest, ADamagedFileLeavesTheClipboardAsItWas) {
  OtherPuts({{kFormatText, st::Bytes("precious")}});
  // Each line must end in EClipboardFile, so a size has to be checked against the bytes that
  // remain before memory is reserved for it. As a signed 32-bit number 2^31 turns negative; 2^31 -
  // 1 stays positive but overflows once a position is added, or once it is doubled for UTF-16.
  for (const char* hex : {
           "02 00",                                     // no list start
           "01 02 01 06 00 02 08 61 00",                // data larger than the file
           "01 02 01 06 00 04 00 00 00 80 61 00",       // 2^31
           "01 02 01 06 00 04 FF FF FF 7F 61 00",       // 2^31 - 1
           "01 02 01 06 00 02 FF 61 00",                // negative size
           "01 02 01 02 00 02 01 61 00",                // a number where the name belongs
           "01 02 01 12 FF FF FF 7F 41 00",             // UTF-16 name longer than the file
           "01 02 01 12 01 00 00 00 00 DC 02 01 61 00"  // UTF-16 name, unpaired surrogate
       }) {
    SCOPED_TRACE(hex);
    ExpectRefused(HexBytes(hex));
  }
}

// Gives each test an empty folder of its own, so a forgotten temporary file shows up in the list
// of names.
class ClipboardFileOnDiskTest : public SimClipboardFixture {
 protected:
  void SetUp() override {
    // The process id keeps test runs that go on at the same time out of each other's folder.
    folder_ = std::filesystem::temp_directory_path() /
              ("textmantle-clipboard-test-" + std::to_string(getpid()));
    // Clears what an aborted run with the same process id may have left behind.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder_)) {
      names.push_back(item.path().filename().string());
    }
    // The directory iterator gives no fixed order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
  }
  // A file that cannot be opened gives empty bytes, so the callers compare against content that is
  // not empty.
  static Bytes FileContent(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path folder_;
};

TEST_F(ClipboardFileOnDiskTest, SavesAndLoadsAFile) {
  const std::filesystem::path path = folder_ / "saved.cl9";
  OtherPuts({{kFormatUnicodeText, st::Utf16Le(u"on disk\0"sv)}});
  clipboard.SaveClipboardFile(path);
  EXPECT_EQ(FileContent(path), clipboard.SaveAllFormats());
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"saved.cl9"});

  // Emptied first, so the text read afterwards can only come from the file.
  clipboard.ClearClipboard();
  clipboard.LoadClipboardFile(path);
  EXPECT_EQ(clipboard.ReadUnicodeText(), u"on disk");
}

TEST_F(ClipboardFileOnDiskTest, AFailedSaveLeavesThePreviousFileAndNoTemporaryFile) {
  const std::filesystem::path path = folder_ / "kept.cl9";
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // next step.
  std::ofstream(path, std::ios::binary) << "previous";

  HoldByOther();
  EXPECT_THROW(clipboard.SaveClipboardFile(path), ECannotOpenClipboard);
  ReleaseByOther();
  EXPECT_EQ(FileContent(path), st::Bytes("previous"));
  // Nothing to save: the file is not replaced by an empty list.
  EXPECT_THROW(clipboard.SaveClipboardFile(path), ENothingToSave);
  // SaveAllFormats turns an empty clipboard into two bytes, but writing a file refuses it, so the
  // earlier save is not lost.
  EXPECT_EQ(FileContent(path), st::Bytes("previous"));

  // With content on the clipboard the next saves get past the check for nothing to save and fail
  // in the file system.
  OtherPuts({{kFormatText, st::Bytes("new")}});

  // The rename over a folder fails after the temporary file was written.
  std::filesystem::create_directory(folder_ / "folder.cl9");
  std::ofstream(folder_ / "folder.cl9" / "inside", std::ios::binary) << "x";
  EXPECT_THROW(clipboard.SaveClipboardFile(folder_ / "folder.cl9"), std::runtime_error);
  EXPECT_THROW(clipboard.SaveClipboardFile(folder_ / "missing" / "x.cl9"), std::runtime_error);

  // Neither failure may leave a temporary file beside its target.
  EXPECT_EQ(FolderNames(), (std::vector<std::string>{"folder.cl9", "kept.cl9"}));
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

TEST_F(ClipboardFileOnDiskTest, FilesThatCannotBeLoadedLeaveTheClipboardAlone) {
  OtherPuts({{kFormatText, st::Bytes("precious")}});
  const ClipboardContent before = Content();

  const std::filesystem::path damaged = folder_ / "damaged.cl9";
  // Starts a list but stops inside the first entry.
  std::ofstream(damaged, std::ios::binary) << "\x01\x02\x01";
  EXPECT_THROW(clipboard.LoadClipboardFile(damaged), EClipboardFile);

  const std::filesystem::path huge = folder_ / "huge.cl9";
  std::ofstream(huge, std::ios::binary) << "\x01";
  // One byte over the limit, so the size has to be checked before the content is loaded.
  std::filesystem::resize_file(huge, kMaxClipboardFileSize + 1);  // sparse: nothing is read
  try {
    clipboard.LoadClipboardFile(huge);
    ADD_FAILURE() << "loaded";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("more than"));
  }
  try {
    clipboard.LoadClipboardFile(folder_ / "missing.cl9");
    ADD_FAILURE() << "loaded";
  } catch (const std::runtime_error& error) {
    EXPECT_THAT(error.what(), HasSubstr("missing.cl9': No such file or directory"));
  }
  // On Linux a folder can be opened for reading and fails only when it is read, so a successful
  // open is not enough.
  EXPECT_THROW(clipboard.LoadClipboardFile(folder_), std::runtime_error);

  // One check covers all four failed loads, since none of them may touch the clipboard.
  EXPECT_EQ(Content(), before);
  EXPECT_FALSE(desktop.ClipboardIsOpen());
}

}  // namespace
}  // namespace textmantle::testing
