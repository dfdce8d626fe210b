/*
 * Tests the command-line tool from outside: each test starts it as a process and checks its exit
 * status, its output and its messages. The expected envelopes come from calling EncryptToEnvelope
 * directly with the bytes the tool should have encrypted, so the tests pin down how the tool
 * converts text, line breaks and keys before encryption. The fixture gives each test a folder with
 * a key file, and runs get an environment without a key unless a test supplies one. Tests that
 * need a terminal, a shell or a clipboard depend on the platform.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "CliProcess.h"
#include "crypto/Envelope.h"
#include "text/PathText.h"

namespace textmantle::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

using namespace std::string_literals;

// decrypt writes the platform's line breaks.
#ifdef _WIN32
const std::string kLineBreak = "\r\n";
#else
const std::string kLineBreak = "\n";
#endif

// A throwaway key used only by these tests.
constexpr const char* kKey = "correct horse 7";

// A clipboard file: CF_UNICODETEXT "abc", then "HTML Format" and a name outside ASCII, each
// with its data.
const std::string kClipboardFile =
    "\x01"
    "\x02\x0D\x06\x00\x02\x08"
    "a\0b\0c\0\0\0"
    "\x04\xF3\xC0\x00\x00\x06\x0BHTML Format\x02\x0B"
    "<b>\"x\"</b>\n"
    "\x04\x00\xC1\x00\x00\x14\x05\x00\x00\x00K\xC3\xA4se\x02\x01\x2A"
    "\x00"s;

constexpr const char* kNoTerminal =
    "the prompt needs a pseudo-terminal, which Windows does not offer to tests";

// Gives every test a folder of its own making, removed with all its content afterwards, and
// helpers that run the tool with the key file in it.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number keeps test programs that run side by side out of each other's files.
    directory_ = std::filesystem::temp_directory_path() /
                 ("textmantle-cli-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_);
    keyFile_ = (directory_ / "key").string();
    // The line break is deliberate: a key file written by an editor or by echo ends in one, and
    // the tool must not take it for part of the key. Tests that compare with kKey would fail if it
    // did.
    WriteFile(keyFile_, std::string(kKey) + "\n");
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  // Binary mode keeps every byte as given. In text mode Windows would turn each LF into CR LF and
  // change the clipboard files and the line-break tests.
  static void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
  }

  CliResult Encrypt(const std::string& text, std::vector<std::string> options = {}) {
    // The command and key file go in front, so a test's own options follow the command. The
    // options vector is taken by value and can be changed here.
    options.insert(options.begin(), {"encrypt", "--key-file", keyFile_});
    // The last member is the environment. Left empty, it makes sure that the key comes from the
    // file and from nowhere else.
    return RunCli({options, text, {}});
  }
  CliResult Decrypt(const std::string& text, std::vector<std::string> options = {}) {
    options.insert(options.begin(), {"decrypt", "--key-file", keyFile_});
    return RunCli({options, text, {}});
  }

  std::filesystem::path directory_;
  std::string keyFile_;
};

TEST_F(CliTest, RoundTripThroughPipes) {
  const std::string text = "Grüße — Привет, κόσμε, 世界 🙂\r\nsecond line\n";
  const CliResult encrypted = Encrypt(text);
  ASSERT_EQ(encrypted.status, 0) << encrypted.err;
  EXPECT_TRUE(encrypted.out.starts_with("[v]"));
  // One line break ends the output, never two: the envelope itself has none at its end, and the
  // tool adds exactly one.
  EXPECT_TRUE(encrypted.out.ends_with("\n"));
  EXPECT_FALSE(encrypted.out.ends_with("\n\n"));
  EXPECT_EQ(encrypted.err, "");

  const CliResult decrypted = Decrypt(encrypted.out);
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  // Trailing line breaks do not survive the envelope; the tool adds one.
  EXPECT_EQ(decrypted.out, "Grüße — Привет, κόσμε, 世界 🙂"s + kLineBreak +
                               "second line" + kLineBreak);
}

TEST_F(CliTest, EnvelopeIsTheLibrarysWithTheKeyFileLessOneNewline) {
  const CliResult result = Encrypt("hello", {"--line-length", "20"});
  ASSERT_EQ(result.status, 0) << result.err;
  // Equality with the library's result shows two things at once: the newline in the key file was
  // dropped, and the line length was passed on. 20 is the shortest length the tool accepts.
  EXPECT_EQ(result.out, EncryptToEnvelope("hello", kKey, 20) + "\n");
}

TEST_F(CliTest, PathsOutsideAsciiArriveWhole) {
  // The folder's name mixes Latin, Chinese and an emoji outside the 16-bit range, so no single
  // code page can hold it. The path must reach the tool as Unicode all the way.
  const std::filesystem::path folder = directory_ / u8"Grüße 世界 🙂";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "key", std::ios::binary) << kKey;
  const CliResult result =
      RunCli({{"encrypt", "--key-file", PathToUtf8(folder / "key")}, "text", {}});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, EncryptToEnvelope("text", kKey, 60) + "\n");
}

TEST_F(CliTest, KeyFromTheEnvironment) {
  // No key file is named, so the variable is the only source of the key. The expected envelope
  // uses 60, the line length that applies when the option is absent.
  const CliResult encrypted = RunCli({{"encrypt"}, "text", {{"TEXTMANTLE_KEY", kKey}}});
  ASSERT_EQ(encrypted.status, 0) << encrypted.err;
  EXPECT_EQ(encrypted.out, EncryptToEnvelope("text", kKey, 60) + "\n");
}

TEST_F(CliTest, LineLengthWrapsLongEnvelopes) {
  const std::string text(300, 'x');
  const CliResult result = Encrypt(text, {"--line-length=50"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, EncryptToEnvelope(text, kKey, 50) + "\n");
  // The first line break at index 50 means that the first line holds exactly 50 characters. The
  // option is written with an equals sign here, while other tests pass the value as a separate
  // argument.
  EXPECT_EQ(result.out.find('\n'), 50u);
}

TEST_F(CliTest, LineBreaksAreEncryptedAsCrLfWhateverTheInputHas) {
  // What the tray program and the Windows build make of the same text.
  EXPECT_EQ(Encrypt("a\nb").out, EncryptToEnvelope("a\r\nb", kKey, 60) + "\n");
  EXPECT_EQ(Encrypt("a\r\nb").out, EncryptToEnvelope("a\r\nb", kKey, 60) + "\n");
  // Every break is converted by itself: the lone CR gives one CR LF, the two LFs give two, and the
  // CR at the end gives one more.
  EXPECT_EQ(Encrypt("a\rb\n\nc\r").out, EncryptToEnvelope("a\r\nb\r\n\r\nc\r\n", kKey, 60) + "\n");
  // Three long lines, so that the breaks also lie far into the input and not just among its first
  // bytes.
  const std::string lines(300, 'x');
  EXPECT_EQ(Encrypt(lines + "\n" + lines + "\r" + lines).out,
            EncryptToEnvelope(lines + "\r\n" + lines + "\r\n" + lines, kKey, 60) + "\n");
}

TEST_F(CliTest, DecryptWritesThePlatformsLineBreaks) {
  // The envelope holds CR LF, CR and LF side by side, and each must come out as the platform's
  // single form. The break after "four" does not appear twice, although the tool ends its output
  // with one.
  const CliResult result = Decrypt(EncryptToEnvelope("one\r\ntwo\rthree\nfour\r\n", kKey, 60));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out,
            "one"s + kLineBreak + "two" + kLineBreak + "three" + kLineBreak + "four" + kLineBreak);
}

TEST_F(CliTest, AFileOnStandardInputIsReadInPiecesAndGivesTheEnvelopeOfTheWholeText) {
  // Larger than a piece of the tool's reading, with characters cut between pieces.
  const std::string line = "Grüße, café – 50 €\nline two\r\n";
  // The same text in Windows-1252 with both breaks as CR LF. The letter e is written as \x65
  // because a plain e after \xDF would be read as another digit of that escape.
  const std::string eightBit = "Gr\xFC\xDF\x65, caf\xE9 \x96 50 \x80\r\nline two\r\n";
  std::string text, expected;
  // A round takes 36 bytes of UTF-8 and 30 in the eight-bit form, which makes 2,520,000 bytes of
  // input and 2,100,000 bytes to encrypt.
  for (int i = 0; i < 70'000; ++i) {
    text += line;
    expected += eightBit;
  }
  const std::string path = (directory_ / "text").string();
  WriteFile(path, text);
  const CliResult encrypted = RunCliOnFile({{"encrypt", "--key-file", keyFile_}, "", {}}, path);
  ASSERT_EQ(encrypted.status, 0) << encrypted.err;
  // EXPECT_TRUE instead of EXPECT_EQ, so that a mismatch does not print megabytes of text.
  EXPECT_TRUE(encrypted.out == EncryptToEnvelope(expected, kKey, 60) + "\n");

  WriteFile(path, encrypted.out);
  const CliResult decrypted = RunCliOnFile({{"decrypt", "--key-file", keyFile_}, "", {}}, path);
  ASSERT_EQ(decrypted.status, 0) << decrypted.err;
  std::string platform;
  for (int i = 0; i < 70'000; ++i) {
    platform += "Grüße, café – 50 €"s + kLineBreak + "line two" + std::string(kLineBreak);
  }
  EXPECT_TRUE(decrypted.out == platform) << decrypted.out.size() << " bytes";
}

TEST_F(CliTest, DecryptsEnvelopesWithCrLfLineBreaks) {
  std::string envelope = EncryptToEnvelope(std::string(200, 'y'), kKey, 40);
  std::string crlf;
  // Gives the envelope the line breaks it would have after passing through a Windows program. With
  // 200 characters and a line length of 40 there are several to convert.
  for (const char c : envelope) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  const CliResult result = Decrypt(crlf + "\r\n");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, std::string(200, 'y') + kLineBreak);
}

TEST_F(CliTest, TextThatFitsWindows1252IsEncryptedAsItsWindows1252Bytes) {
  const CliResult result = Encrypt("Grüße, café – 50 €");
  ASSERT_EQ(result.status, 0) << result.err;
  // In Windows-1252 the dash is byte 96 and the euro sign byte 80. Both lie outside Latin-1, so a
  // conversion that merely cut off the upper half of each UTF-16 unit would fail here.
  EXPECT_EQ(result.out, EncryptToEnvelope("Gr\xFC\xDF\x65, caf\xE9 \x96 50 \x80", kKey, 60) + "\n");
}

TEST_F(CliTest, LegacyBytesAreReadInTheCodePage) {
  // "café" in Windows-1252 is not UTF-8; it must encrypt like the same text typed as UTF-8.
  const CliResult fromLegacy = Encrypt("caf\xE9");
  const CliResult fromUtf8 = Encrypt("café");
  ASSERT_EQ(fromLegacy.status, 0);
  EXPECT_EQ(fromLegacy.out, fromUtf8.out);
  EXPECT_EQ(fromUtf8.out, EncryptToEnvelope("caf\xE9", kKey, 60) + "\n");
  EXPECT_EQ(Decrypt(fromUtf8.out).out, "café" + kLineBreak);
}

TEST_F(CliTest, CodePageChoosesTheEightBitForm) {
  const CliResult result = Encrypt("Привет", {"--code-page", "1251"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, EncryptToEnvelope("\xCF\xF0\xE8\xE2\xE5\xF2", kKey, 60) + "\n");
  // The envelope does not record the code page, so decryption has to be told it again. Read as
  // Windows-1252, the first byte CF would be Ï and not П.
  EXPECT_EQ(Decrypt(result.out, {"--code-page", "1251"}).out, "Привет" + kLineBreak);
}

TEST_F(CliTest, EncryptedTextIsLeftAsItIs) {
  const CliResult result = Encrypt("[v]already");
  // Status 0, because input that is already encrypted is no failure. The note goes to standard
  // error, so a pipe still receives just the envelope.
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "[v]already\n");
  EXPECT_THAT(result.err, HasSubstr("already encrypted"));
}

TEST_F(CliTest, SelfTestVersionAndHelp) {
  const CliResult selfTest = RunCli({{"selftest"}, "", {}});
  EXPECT_EQ(selfTest.status, 0);
  EXPECT_THAT(selfTest.out, HasSubstr("Rijndael (AES) self-test: passed"));
  EXPECT_THAT(selfTest.out, HasSubstr("SHA-1 self-test: passed"));

  const CliResult version = RunCli({{"--version"}, "", {}});
  EXPECT_EQ(version.status, 0);
  EXPECT_THAT(version.out, HasSubstr("textmantle-cli "));

  // Help is given although no key is available, so it must be dealt with before the tool looks for
  // one.
  const CliResult help = RunCli({{"encrypt", "--help"}, "", {}});
  EXPECT_EQ(help.status, 0);
  EXPECT_THAT(help.out, HasSubstr("Usage: textmantle-cli"));
}

// One command line that the tool must refuse, with the status and message expected for it.
struct FailureCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string input;
  // Asks for the fixture's key file to be added. Its path is known only once SetUp has run, too
  // late for the table of cases, so the table can hold just this flag.
  bool withKeyFile;
  // 2 stands for a command line that is wrong in itself, 1 for a correct one that could not be
  // carried out, such as a missing key file.
  int status;
  const char* message;
};

// GoogleTest finds this function by the argument's type and prints the case's name instead of the
// raw bytes of the struct.
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class CliFailureTest : public CliTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CliFailureTest, ExitsWithStatusAndMessageAndWritesNothing) {
  const FailureCase& c = GetParam();
  std::vector<std::string> arguments = c.arguments;
  // The option goes at the end of the arguments. That is why LineLengthMissing does without it:
  // --key-file would follow --line-length and be taken for its value.
  if (c.withKeyFile) arguments.insert(arguments.end(), {"--key-file", keyFile_});
  const CliResult result = RunCli({arguments, c.input, {}});
  EXPECT_EQ(result.status, c.status);
  EXPECT_THAT(result.err, HasSubstr(c.message));
  // Nothing may reach standard output on failure, or a pipe would carry half a result onwards.
  EXPECT_EQ(result.out, "");
}

// The lambda at the end turns each case's name into part of the test's name. GoogleTest therefore
// needs the names to be unique and made of ASCII letters and digits. The value "6O" in
// LineLengthNotANumber ends in the letter O, not in a zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailureTest,
    ::testing::Values(
        FailureCase{"NoCommand", {}, "", false, 2, "no command given"},
        FailureCase{"UnknownCommand", {"scramble"}, "", false, 2, "unknown command 'scramble'"},
        FailureCase{"UnknownOption", {"encrypt", "--fast"}, "", false, 2, "unknown option"},
        FailureCase{"LineLengthTooShort",
                    {"encrypt", "--line-length", "19"},
                    "x",
                    true,
                    2,
                    "from 20 to 1000"},
        FailureCase{"LineLengthTooLong",
                    {"encrypt", "--line-length=1001"},
                    "x",
                    true,
                    2,
                    "from 20 to 1000"},
        FailureCase{"LineLengthNotANumber",
                    {"encrypt", "--line-length", "6O"},
                    "x",
                    true,
                    2,
                    "from 20 to 1000"},
        FailureCase{
            "LineLengthMissing", {"encrypt", "--line-length"}, "x", false, 2, "needs a value"},
        FailureCase{"LineLengthOnDecrypt",
                    {"decrypt", "--line-length", "60"},
                    "x",
                    true,
                    2,
                    "unknown option"},
        FailureCase{"UnsupportedCodePage",
                    {"encrypt", "--code-page", "65001"},
                    "x",
                    true,
                    2,
                    "not a supported Windows single-byte code page"},
        FailureCase{"KeyOnTheCommandLine",
                    {"encrypt", "--key=hunter2"},
                    "x",
                    false,
                    2,
                    "never taken from the command line"},
        FailureCase{"DecryptWithoutMarker",
                    {"decrypt"},
                    "plain text\n",
                    true,
                    1,
                    "does not begin with \"[v]\""},
        FailureCase{"NoKeySource", {"encrypt"}, "x", false, 1, "no key"},
        FailureCase{"MissingKeyFile",
                    {"encrypt", "--key-file", "/nonexistent/key"},
                    "x",
                    false,
                    1,
                    "cannot read key file '/nonexistent/key'"},
        FailureCase{"SaveClipboardWithoutFile",
                    {"save-clipboard"},
                    "",
                    false,
                    2,
                    "save-clipboard needs a FILE"},
        FailureCase{"LoadClipboardWithoutFile",
                    {"load-clipboard", "--foreground"},
                    "",
                    false,
                    2,
                    "load-clipboard needs a FILE"},
        FailureCase{"LoadClipboardWithTwoFiles",
                    {"load-clipboard", "a.cl9", "b.cl9"},
                    "",
                    false,
                    2,
                    "unexpected argument 'b.cl9'"},
        FailureCase{"ForegroundIsForLoadOnly",
                    {"save-clipboard", "--foreground", "a.cl9"},
                    "",
                    false,
                    2,
                    "unexpected argument '--foreground'"},
        FailureCase{"ClearClipboardTakesNoFile",
                    {"clear-clipboard", "a.cl9"},
                    "",
                    false,
                    2,
                    "unexpected argument 'a.cl9'"}),
    [](const ::testing::TestParamInfo<FailureCase>& param) { return param.param.name; });

TEST_F(CliTest, InspectListsAClipboardFileOrSaysWhereItIsDamaged) {
  const std::string good = (directory_ / "good.cl9").string();
  WriteFile(good, kClipboardFile);
  const CliResult listed = RunCli({{"inspect", good}, "", {}});
  ASSERT_EQ(listed.status, 0) << listed.err;
  // The sizes count all stored bytes: "abc" has 8, three UTF-16 units and a terminating one of two
  // bytes each. Quotation marks and the line break inside the data are shown escaped, so that an
  // entry keeps to one line.
  EXPECT_EQ(listed.out,
            good +
                ": 3 entries\n"
                "  id 13 (0x000D), CF_UNICODETEXT, 8 bytes: \"abc\"\n"
                "  id 49395 (0xC0F3), \"HTML Format\", 11 bytes: \"<b>\\\"x\\\"</b>\\n\"\n"
                "  id 49408 (0xC100), \"Käse\", 1 byte\n");

  const std::string damaged = (directory_ / "damaged.cl9").string();
  // Cuts the file inside the name "HTML Format". The name starts at byte 22 and 25 bytes are kept,
  // so 25 - 22 = 3 of its 11 bytes are left, just as the message says.
  WriteFile(damaged, kClipboardFile.substr(0, 25));
  const CliResult refused = RunCli({{"inspect", damaged}, "", {}});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_THAT(refused.err,
              HasSubstr("Clipboard file is damaged at byte 22: the format name is 11 bytes long, "
                        "more than the 3 bytes left in the file"));

  // Leaving out the file name is a mistake in the command line, hence 2, while the damaged file
  // above gave 1.
  EXPECT_EQ(RunCli({{"inspect"}, "", {}}).status, 2);
}

TEST_F(CliTest, InspectEscapesControlCharactersInFormatNames) {
  // A name that would set the terminal's title and ring its bell.
  const std::string file = (directory_ / "names.cl9").string();
  WriteFile(file,
            "\x01\x04\x00\xC1\x00\x00\x06\x0C"
            "\x1B]0;owned\x07\x7Fx"
            "\x02\x01\x2A\x00"s);
  const CliResult listed = RunCli({{"inspect", file}, "", {}});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_THAT(listed.out, HasSubstr("\"\\x1B]0;owned\\x07\\x7Fx\", 1 byte\n"));
  // The escaped form being present is not enough; the raw characters must not appear anywhere in
  // the output either.
  EXPECT_EQ(listed.out.find_first_of("\x07\x1B\x7F"), std::string::npos);
}

#ifdef _WIN32
// The Windows clipboard keeps what a run of the tool put there after it has ended.
TEST_F(CliTest, ClipboardLoadedByOneRunIsSavedByTheNext) {
  // Wine ends a desktop, clipboard content and all, once no process is on it; Windows keeps the
  // user's desktop for the session. This process stays on it, as the user's shell would.
  ASSERT_NE(GetDesktopWindow(), nullptr);
  const std::string loaded = (directory_ / "loaded.cl9").string();
  const std::string saved = (directory_ / "saved.cl9").string();
  WriteFile(loaded, kClipboardFile);
  // Comparing the error text rather than the status lets a failing run show its reason in the
  // test's report.
  ASSERT_EQ(RunCli({{"load-clipboard", loaded}, "", {}}).err, "");
  ASSERT_EQ(RunCli({{"save-clipboard", saved}, "", {}}).err, "");
  const CliResult listed = RunCli({{"inspect", saved}, "", {}});
  EXPECT_THAT(listed.out, HasSubstr("CF_UNICODETEXT, 8 bytes: \"abc\"\n"));
  EXPECT_THAT(listed.out, HasSubstr("\"HTML Format\", 11 bytes: \"<b>\\\"x\\\"</b>\\n\"\n"));
  EXPECT_THAT(listed.out, HasSubstr("\"K\xC3\xA4se\", 1 byte\n"));

  const CliResult cleared = RunCli({{"clear-clipboard"}, "", {}});
  EXPECT_EQ(cleared.status, 0) << cleared.err;
  // An empty clipboard saves nothing, and the file saved before stays as it was.
  const CliResult empty = RunCli({{"save-clipboard", saved}, "", {}});
  EXPECT_NE(empty.status, 0);
  EXPECT_THAT(empty.err, HasSubstr("Nothing was saved"));
  // Reads the file again after the failed save. Finding the old entry shows that the tool did not
  // empty the file before it knew that there was something to save.
  EXPECT_THAT(RunCli({{"inspect", saved}, "", {}}).out, HasSubstr("CF_UNICODETEXT, 8 bytes"));
}
#else
// The tool runs here without DISPLAY; built without the window it has no clipboard at all.
TEST_F(CliTest, ClipboardCommandsNeedTheX11Display) {
  // The two kinds of build fail for different reasons but in the same way: status 1, a message and
  // no output.
  const char* const expected = TEXTMANTLE_CLI_HAS_CLIPBOARD
                                   ? "textmantle-cli: no X11 display\n"
                                   : "the clipboard commands are not available";
  const std::string file = (directory_ / "clipboard.cl9").string();
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string> >{{"save-clipboard", file},
                                              {"load-clipboard", file},
                                              {"load-clipboard", "--foreground", file},
                                              {"clear-clipboard"}}) {
    SCOPED_TRACE(arguments.front());
    const CliResult result = RunCli({arguments, "", {}});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_THAT(result.err, HasSubstr(expected));
  }
  // save-clipboard must fail before it creates its file, or an empty one would be left behind.
  EXPECT_FALSE(std::filesystem::exists(file));
}
#endif

TEST_F(CliTest, KeyFilesThatHoldNoKeyAreRefused) {
  // Not "nul": Windows takes that name for its null device.
  const std::string nul = (directory_ / "zero-byte").string();
  // The s suffix is needed: without it the string would end at the NUL, and the file would hold
  // the harmless key "ke".
  WriteFile(nul, "ke\0y\n"s);
  const std::string large = (directory_ / "large").string();
  // One byte more than the 4096 the tool allows, the smallest file that is too large.
  WriteFile(large, std::string(4097, 'k'));
  // The directory's message is checked only up to the colon, since the system's own wording
  // follows. /dev/zero never ends, so the tool must stop reading at the limit instead of waiting
  // for the end of the file.
  const struct {
    std::string keyFile;
    std::string message;
  } rows[] = {
      {directory_.string(), "cannot read key file '" + directory_.string() + "': "},
      {nul, "the key holds a NUL byte"},
      {large, "key file '" + large + "' is not a key: larger than 4096 bytes"},
#ifndef _WIN32
      {"/dev/zero", "key file '/dev/zero' is not a key: larger than 4096 bytes"},
#endif
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.keyFile);
    const CliResult result = RunCli({{"encrypt", "--key-file", row.keyFile}, "text", {}});
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.err, HasSubstr(row.message));
    EXPECT_EQ(result.out, "");
  }
}

#ifndef _WIN32
// Runs script in bash in the test's folder with $CLI naming the tool; its output and errors.
std::string RunInBash(const std::filesystem::path& folder, const std::string& script) {
  // popen starts sh, so bash is called by name for the sake of <(...), which plain sh need not
  // know. The script stands between single quotation marks and must not contain any itself; $CLI
  // is expanded by the inner bash. Errors are merged into the output, so an unexpected message
  // makes the comparison fail.
  const std::string command = "cd '" + folder.string() + "' && CLI='" + TEXTMANTLE_CLI_PATH +
                              "' TEXTMANTLE_KEY= bash -c '" + script + "' 2>&1";
  std::string output;
  if (FILE* shell = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, shell)) > 0) output.append(buffer, n);
    pclose(shell);
  }
  return output;
}

// Key files a shell makes: process substitution, a FIFO with its writer, an inherited
// descriptor.
TEST_F(CliTest, KeyFilesMayBePipes) {
  // All three scripts must give this one envelope, although the FIFO's writer sends a newline
  // after the key and the other two do not.
  const std::string envelope = EncryptToEnvelope("text", "k", 60) + "\n";
  for (const std::string script :
       {"printf text | \"$CLI\" encrypt --key-file <(printf k)",
        "mkfifo fifo && { printf \"k\\n\" > fifo & } && printf text | \"$CLI\" encrypt "
        "--key-file fifo",
        "printf text | \"$CLI\" encrypt --key-file /dev/fd/3 3< <(printf k)"}) {
    SCOPED_TRACE(script);
    // mkfifo fails on a name that exists. Removing a name that does not exist is no error, so this
    // needs no check.
    std::filesystem::remove(directory_ / "fifo");
    EXPECT_EQ(RunInBash(directory_, script), envelope);
  }
}

TEST_F(CliTest, AFifoThatNobodyWritesEndsWithAMessage) {
  // The tool gives up by itself after 30 seconds, and timeout is there only in case it does not.
  // It would end the tool after 60 seconds with status 124, so "status 1" shows that the tool
  // stopped of its own accord. The test takes that half minute.
  EXPECT_EQ(RunInBash(directory_,
                      "mkfifo fifo && printf text | timeout 60 \"$CLI\" encrypt --key-file fifo; "
                      "echo \"status $?\""),
            "textmantle-cli: nothing was written to key file 'fifo' within 30 seconds\n"
            "status 1\n");
}
#endif

TEST_F(CliTest, KeyOnTheCommandLineIsNotEchoedInTheError) {
  const CliResult result = RunCli({{"encrypt", "--key=hunter2"}, "x", {}});
  // The refused argument holds a key, and error messages tend to end up in logs, so the message
  // must not repeat it.
  EXPECT_THAT(result.err, Not(HasSubstr("hunter2")));
}

TEST_F(CliTest, PromptsWithoutEchoAndConfirmsTheKeyWhenEncrypting) {
  if (!kTerminalAvailable) GTEST_SKIP() << kNoTerminal;
  std::string terminal;
  // The text comes through the pipe and the keys through the terminal, so the tool must prompt
  // there and not on standard input. Encrypting asks twice, which is why two answers are given.
  const CliResult encrypted =
      RunCliWithTerminal({{"encrypt"}, "typed text", {}}, {kKey, kKey}, terminal);
  ASSERT_EQ(encrypted.status, 0) << terminal;
  EXPECT_THAT(terminal, HasSubstr("Key: "));
  EXPECT_THAT(terminal, HasSubstr("Repeat the key: "));
  // The terminal's record also holds whatever is echoed, so a key missing from it means that echo
  // was off while the key was typed.
  EXPECT_THAT(terminal, Not(HasSubstr(kKey)));
  EXPECT_EQ(encrypted.out, EncryptToEnvelope("typed text", kKey, 60) + "\n");

  // RunCliWithTerminal appends to this string, so the first run's prompts have to go before it is
  // used again.
  terminal.clear();
  const CliResult decrypted =
      RunCliWithTerminal({{"decrypt"}, encrypted.out, {}}, {kKey}, terminal);
  ASSERT_EQ(decrypted.status, 0) << terminal;
  EXPECT_EQ(decrypted.out, "typed text\n");
  EXPECT_THAT(terminal, Not(HasSubstr(kKey)));
}

TEST_F(CliTest, MismatchedConfirmationFails) {
  if (!kTerminalAvailable) GTEST_SKIP() << kNoTerminal;
  std::string terminal;
  const CliResult result =
      RunCliWithTerminal({{"encrypt"}, "text", {}}, {kKey, "something else"}, terminal);
  EXPECT_EQ(result.status, 1);
  // Standard error is the terminal in this kind of run. The message is therefore found in the
  // terminal's record, and result.err stays empty.
  EXPECT_THAT(terminal, HasSubstr("the two keys differ"));
  EXPECT_EQ(result.out, "");
}

#ifndef _WIN32
// Starts the tool by hand, because RunCli returns only once the tool has ended, and then it is no
// longer in the process list.
TEST_F(CliTest, KeyIsNeverInTheProcessList) {
  // The tool waits on standard input while ps looks at every process's arguments.
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(input[0], STDIN_FILENO);
    // The child must give up its copy of the write end, or the tool would keep its own input open
    // and never end.
    close(input[1]);
    execl(TEXTMANTLE_CLI_PATH, TEXTMANTLE_CLI_PATH, "encrypt", "--key-file", keyFile_.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(input[0]);
  // Look until the tool has replaced the forked test process.
  std::string processes;
  // The fork returns before the exec has happened, so early looks may still find the test program
  // under the child's number. 100 looks bound the wait if the tool never appears.
  for (int attempt = 0;
       attempt < 100 && processes.find("textmantle-cli encrypt") == std::string::npos; ++attempt) {
    processes.clear();
    if (FILE* ps = popen("ps -eo pid,args", "r")) {
      char buffer[4096];
      std::size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, ps)) > 0) processes.append(buffer, n);
      pclose(ps);
    }
  }
  // Ends the tool's input, on which it has been waiting. It has to come before waitpid, or both
  // processes would wait for each other.
  close(input[1]);
  int status = 0;
  waitpid(child, &status, 0);
  // Proves that ps saw the tool at work. Without it the next check would also pass on a list that
  // does not contain the tool.
  EXPECT_THAT(processes, HasSubstr("textmantle-cli encrypt --key-file"));
  EXPECT_THAT(processes, Not(HasSubstr(kKey)));
}
#endif

}  // namespace
}  // namespace textmantle::testing
