/*
 * Tests how the command line becomes a ProgramOptions and how a desktop backend is then chosen.
 * Tables of rows drive three parameterized suites: accepted command lines, refused ones with their
 * exact messages, and backend choices. The backend rows pass real parsed options into
 * ChooseBackend, so they exercise both functions together. Single tests cover the flags and rules
 * that do not fit a table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/qt/ProgramOptions.h"

namespace textmantle {
namespace {

using Arguments = std::vector<std::string>;

// One accepted command line with the result it must give. The name becomes part of the test's
// name, so it must be unique in its table and hold only letters, digits and underscores.
struct ParseRow {
  const char* name;
  Arguments arguments;
  ProgramCommand command;
  // Holds nullopt when the arguments name no backend; the choice is then left to ChooseBackend.
  std::optional<DesktopBackend> backend;
  // Stays 0 unless --hotkey gives a slot, which is 1 to 4.
  int slot;
};

class ParseProgramOptionsTest : public testing::TestWithParam<ParseRow> {};

TEST_P(ParseProgramOptionsTest, GivesTheCommandTheBackendAndTheSlot) {
  const ParseRow& row = GetParam();
  const ProgramOptions options = ParseProgramOptions(row.arguments);
  EXPECT_EQ(options.command, row.command);
  EXPECT_EQ(options.backend, row.backend);
  EXPECT_EQ(options.slot, row.slot);
}

constexpr auto kX11 = DesktopBackend::kX11;
constexpr auto kWayland = DesktopBackend::kWayland;

// Options with a value are tried both as two arguments and joined by an equals sign. The platform
// name xcb must give the same backend as x11.
INSTANTIATE_TEST_SUITE_P(
    Rows, ParseProgramOptionsTest,
    testing::Values(
        ParseRow{"Nothing", {}, ProgramCommand::kRun, std::nullopt, 0},
        ParseRow{"PlatformX11", {"--platform", "x11"}, ProgramCommand::kRun, kX11, 0},
        ParseRow{
            "PlatformWaylandJoined", {"--platform=wayland"}, ProgramCommand::kRun, kWayland, 0},
        ParseRow{"QtsNameOfX11", {"--platform", "xcb"}, ProgramCommand::kRun, kX11, 0},
        ParseRow{"HotKey", {"--hotkey", "3"}, ProgramCommand::kHotKey, std::nullopt, 3},
        ParseRow{"HotKeyJoined", {"--hotkey=1"}, ProgramCommand::kHotKey, std::nullopt, 1},
        ParseRow{"Diagnose", {"--diagnose"}, ProgramCommand::kDiagnose, std::nullopt, 0},
        ParseRow{"DiagnoseOnX11",
                 {"--platform", "x11", "--diagnose"},
                 ProgramCommand::kDiagnose,
                 kX11,
                 0},
        ParseRow{"Version", {"--version"}, ProgramCommand::kVersion, std::nullopt, 0},
        ParseRow{"HelpWinsOverAnotherCommand",
                 {"--version", "--help"},
                 ProgramCommand::kHelp,
                 std::nullopt,
                 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The flag is no command of its own: the command stays kRun. It takes no value, so the joined form
// is refused.
TEST(ParseProgramOptions, MinimizedStartsTheTrayProgramInTheTray) {
  EXPECT_FALSE(ParseProgramOptions({}).minimized);
  const ProgramOptions options = ParseProgramOptions({"--minimized", "--platform", "x11"});
  EXPECT_EQ(options.command, ProgramCommand::kRun);
  EXPECT_TRUE(options.minimized);
  EXPECT_THROW(ParseProgramOptions({"--minimized=yes"}), ProgramUsageError);
}

// Here --released comes before --hotkey and is still accepted, while alone it is refused. The
// pairing can therefore be judged only once the later arguments have been read.
TEST(ParseProgramOptions, ReleasedTellsTheHotKeyCommandTheKeysAreUp) {
  EXPECT_FALSE(ParseProgramOptions({"--hotkey", "1"}).released);
  const ProgramOptions options = ParseProgramOptions({"--released", "--hotkey=2"});
  EXPECT_EQ(options.command, ProgramCommand::kHotKey);
  EXPECT_EQ(options.slot, 2);
  EXPECT_TRUE(options.released);
}

// On its own --bogus is refused as unknown, so getting kHelp here shows that arguments after -h
// are not examined.
TEST(ParseProgramOptions, HelpEndsTheReading) {
  EXPECT_EQ(ParseProgramOptions({"-h", "--bogus"}).command, ProgramCommand::kHelp);
}

struct RefusedRow {
  const char* name;
  Arguments arguments;
  const char* message;
};

class RefusedOptionsTest : public testing::TestWithParam<RefusedRow> {};

TEST_P(RefusedOptionsTest, ThrowAUsageErrorThatSaysWhy) {
  const RefusedRow& row = GetParam();
  try {
    ParseProgramOptions(row.arguments);
    // Reached only if nothing was thrown. An exception of another type passes the catch below and
    // fails the test as well.
    FAIL() << "accepted";
  } catch (const ProgramUsageError& error) {
    EXPECT_STREQ(error.what(), row.message);
  }
}

// Slots 0 and 5 lie just outside the range, and 11 shows that the whole value is judged, not its
// first digit. A flag given a value is reported as an unknown option, quoted with that value.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusedOptionsTest,
    testing::Values(
        RefusedRow{"Unknown", {"--bogus"}, "unknown option '--bogus'"},
        RefusedRow{"Word", {"diagnose"}, "unknown option 'diagnose'"},
        RefusedRow{"SlotZero", {"--hotkey", "0"}, "--hotkey: '0' is not a slot from 1 to 4"},
        RefusedRow{"SlotFive", {"--hotkey=5"}, "--hotkey: '5' is not a slot from 1 to 4"},
        RefusedRow{"SlotTwoDigits", {"--hotkey", "11"}, "--hotkey: '11' is not a slot from 1 to 4"},
        RefusedRow{"SlotMissing", {"--hotkey"}, "--hotkey needs a value"},
        RefusedRow{"ReleasedAlone", {"--released"}, "--released goes with --hotkey only"},
        RefusedRow{"ReleasedWithAValue",
                   {"--hotkey", "1", "--released=yes"},
                   "unknown option '--released=yes'"},
        RefusedRow{"PlatformUnknown",
                   {"--platform", "mir"},
                   "--platform: 'mir' is neither x11 nor wayland"},
        RefusedRow{"TwoCommands",
                   {"--diagnose", "--hotkey", "1"},
                   "--hotkey cannot be combined with another command"},
        RefusedRow{"DiagnoseWithValue", {"--diagnose=yes"}, "unknown option '--diagnose=yes'"}),
    [](const auto& row) { return std::string(row.param.name); });

struct BackendRow {
  const char* name;
  Arguments arguments;
  BackendEnvironment environment;
  DesktopBackend expected;
};

class ChooseBackendTest : public testing::TestWithParam<BackendRow> {};

// The order of precedence shows where the sources disagree: the option x11 beats the variable
// wayland, and the variable x11 beats a running Wayland session.
TEST_P(ChooseBackendTest, FollowsTheOptionThenTheVariableThenTheSession) {
  const BackendRow& row = GetParam();
  EXPECT_EQ(ChooseBackend(ParseProgramOptions(row.arguments), row.environment), row.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChooseBackendTest,
    testing::Values(
        BackendRow{"NoSessionIsX11", {}, {"", ""}, kX11},
        BackendRow{"WaylandSession", {}, {"", "wayland-0"}, kWayland},
        BackendRow{"VariableAsksForXWayland", {}, {"x11", "wayland-0"}, kX11},
        BackendRow{"VariableAsksForWayland", {}, {"wayland", ""}, kWayland},
        BackendRow{"OptionBeatsVariable", {"--platform", "x11"}, {"wayland", "wayland-0"}, kX11},
        BackendRow{"OptionWayland", {"--platform", "wayland"}, {"", ""}, kWayland}),
    [](const auto& row) { return std::string(row.param.name); });

// Default options name no backend, so the variable is consulted, and a bad value there raises the
// same error type as a bad option.
TEST(ChooseBackend, AnUnknownVariableIsAUsageError) {
  EXPECT_THROW(ChooseBackend({}, {"mir", ""}), ProgramUsageError);
}

}  // namespace
}  // namespace textmantle
