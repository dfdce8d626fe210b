/*
 * Puts ini files on disk, has IniFile read or change them, and compares the values or the exact
 * bytes afterwards. The fixture's Write and Read go around IniFile, so a test sees the file as it
 * really is. An IniFile is constructed after the content is written, and its changes are checked
 * on disk after Save.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/IniFile.h"
#include "text/PathText.h"

namespace textmantle {
namespace {

using ::testing::StartsWith;

class IniFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    directory_ = std::filesystem::temp_directory_path() /
                 ("textmantle-ini-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_);
    // Only the folder is made; tests of a missing file rely on this path not existing yet.
    path_ = directory_ / "textmantle.ini";
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Binary mode keeps CR LF and LF as given. The temporary stream replaces old content and closes
  // at the end of the statement, so an IniFile opened next sees all of it.
  void Write(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
  std::string Read() const {
    std::ifstream file(path_, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
  }

  std::filesystem::path directory_;
  std::filesystem::path path_;
};

TEST_F(IniFileTest, MissingFileReadsAsDefaults) {
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("Mantle", "TextEditor", "notepad.exe"), "notepad.exe");
  EXPECT_EQ(ini.ReadInteger("Mantle", "LineLength", 60), 60);
  EXPECT_FALSE(ini.ReadString("Mantle", "FileName"));
}

TEST_F(IniFileTest, SectionsAndKeysMatchWithoutRegardToCase) {
  Write("[MANTLE]\nhkey1=CTRL+5\n[Other]\nHKey2=x\n");
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("Mantle", "HKey1"), "CTRL+5");
  EXPECT_FALSE(ini.ReadString("Mantle", "HKey2")) << "a key of another section";
}

TEST_F(IniFileTest, ValuesAreTrimmedUnquotedAndCut) {
  const std::string longValue(3000, 'x');
  // Of the two Plain lines the first one counts. Only the first equals sign separates key from
  // value, a lone quote stays part of the value, and 3000 characters are cut to 2047.
  Write(
      "[Mantle]\r\n"
      "Plain =  spaced value  \r\n"
      "Double=\"C:\\Program Files\\edit.exe\"\r\n"
      "Single='quoted'\r\n"
      "Unbalanced=\"open\r\n"
      "Equals=a=b\r\n"
      "Long=" +
      longValue +
      "\r\n"
      "Plain=second occurrence\r\n");
  const IniFile ini(path_);
  EXPECT_EQ(ini.ReadString("Mantle", "Plain"), "spaced value");
  EXPECT_EQ(ini.ReadString("Mantle", "Double"), "C:\\Program Files\\edit.exe");
  EXPECT_EQ(ini.ReadString("Mantle", "Single"), "quoted");
  EXPECT_EQ(ini.ReadString("Mantle", "Unbalanced"), "\"open");
  EXPECT_EQ(ini.ReadString("Mantle", "Equals"), "a=b");
  EXPECT_EQ(ini.ReadString("Mantle", "Long"), std::string(2047, 'x'));
}

TEST_F(IniFileTest, IntegersAreDecimalOrHexadecimal) {
  // A value must be a number as a whole: "12abc", a bare "0x" and a number too large for int give
  // the default of 60, not a partial result. A sign may precede the hexadecimal prefix, so "-0x10"
  // is -16.
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"5", 5},         {"5000", 5000}, {"0x40", 64},        {"0X10", 16},
               {"-1500", -1500}, {" 12 ", 12},   {"abc", 60},         {"", 60},
               {"12abc", 60},    {"0x", 60},     {"99999999999", 60}, {"-0x10", -16}};
  for (const auto& c : cases) {
    Write(std::string("[Mantle]\nLineLength=") + c.text + "\n");
    EXPECT_EQ(IniFile(path_).ReadInteger("Mantle", "LineLength", 60), c.expected) << c.text;
  }
}

TEST_F(IniFileTest, WritingKeepsEveryOtherLine) {
  Write(
      "; written by hand\r\n[Mantle]\r\nHKey1=CTRL+1\r\nDelay=0x10\r\n\r\n[Other]\r\nKeep=me\r\n");
  IniFile ini(path_);
  // The key is found despite its case and its line is replaced in place, taking the new spelling.
  // LineLength joins the end of its section, ahead of the blank line, and the new section follows
  // a blank line of its own. Added lines end in CR LF like the rest.
  ini.WriteString("Mantle", "hkey1", "CTRL+7");
  ini.WriteInteger("Mantle", "LineLength", 64);
  ini.WriteString("New", "Key", "value");
  ini.Save();
  EXPECT_EQ(Read(),
            "; written by hand\r\n[Mantle]\r\nhkey1=CTRL+7\r\nDelay=0x10\r\nLineLength=64\r\n\r\n"
            "[Other]\r\nKeep=me\r\n\r\n[New]\r\nKey=value\r\n");
}

TEST_F(IniFileTest, SavingCreatesTheFile) {
  IniFile ini(path_);
  ini.WriteString("Mantle", "TextEditor", "\"my editor\"");
  ini.Save();
  // A new file gets LF line ends and no leading blank line. Quotes are written as given and come
  // off only when the value is read.
  EXPECT_EQ(Read(), "[Mantle]\nTextEditor=\"my editor\"\n");
  EXPECT_EQ(IniFile(path_).ReadString("Mantle", "TextEditor"), "my editor");
}

TEST_F(IniFileTest, FailedSaveSaysWhy) {
  // A file where the folder would be: it cannot be made, even by root.
  std::ofstream(directory_ / "file") << "x";
  const std::filesystem::path path = directory_ / "file" / "textmantle.ini";
  IniFile ini(path);
  ini.WriteInteger("Mantle", "LineLength", 90);
  try {
    ini.Save();
    // Without this the test would pass if Save did not throw.
    ADD_FAILURE() << "saved";
  } catch (const EIniWrite& error) {
    // Only the start is compared; the reason after the colon is left open.
    EXPECT_THAT(error.what(), StartsWith("Unable to write to " + PathToUtf8(path) + ": "));
  }
}

}  // namespace
}  // namespace textmantle
