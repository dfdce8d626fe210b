/*
 * Sets up a simulated desktop with the program and a second application on it, and lets tests act
 * as the user, as that application and as the shell. A test writes the settings, calls Start and
 * presses keys, which the desktop delivers when it runs its pending work or advances its time.
 * Results are read back from the view, the clipboard, the sent keys and the settings file. Stop
 * has to come before another Start.
 */
#include "tests/window-logic/WindowLogicFixture.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

#include "text/Utf.h"

namespace textmantle::sim {

// GoogleTest finds this by the argument's namespace, so it has to stay beside SimKeyEvent. The
// one-byte fields are turned into int, or they would print as characters.
void PrintTo(const SimKeyEvent& event, std::ostream* out) {
  *out << "{sender " << event.sender << ", key 0x" << std::hex << int{event.virtualKey} << std::dec
       << ", scan " << int{event.scanCode}
       << ((event.flags & kKeyEventKeyUp) != 0 ? ", up" : ", down") << " (flags " << event.flags
       << ")}";
}

}  // namespace textmantle::sim

namespace textmantle::testing {
namespace {

// The program's synthesized events carry scan code 1.
constexpr std::uint8_t kSynthesizedScanCode = 1;
constexpr std::uint8_t kVkC = 'C';
constexpr std::uint8_t kVkV = 'V';

// The process number keeps test programs running side by side apart, the counter the fixtures
// within one process: a name ending in 4711-1 is followed by one ending in 4711-2. Anything an
// earlier process with the same number left behind is removed.
std::filesystem::path NewFolder() {
  static int made = 0;
  std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("textmantle-window-logic-test-" + std::to_string(getpid()) + "-" + std::to_string(++made));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

KeyEvents Joined(std::initializer_list<KeyEvents> parts) {
  KeyEvents joined;
  for (const KeyEvents& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

std::u16string Pasted(std::string_view ascii) {
  std::u16string text;
  for (const char c : ascii) {
    if (c == '\n') text.push_back(u'\r');
    // Right for ASCII only, as a negative char would widen to 0xFF80 or more. The text "a\nb"
    // becomes a, CR, LF, b.
    text.push_back(static_cast<char16_t>(c));
  }
  return text;
}

FormTest::FormTest(sim::SimOptions options)
    : folder(NewFolder()),
      settingsPath(folder / "textmantle.ini"),
      helpPath(folder / "textmantle.rtf"),
      desktop(std::move(options)),
      program(desktop.Program().Services()),
      other(desktop.CreateProcess("other")) {}

FormTest::~FormTest() {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

void FormTest::WriteSettings(std::string_view text) const {
  std::ofstream(settingsPath, std::ios::binary) << text;
}

std::string FormTest::SettingsText() const {
  std::ifstream in(settingsPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void FormTest::Start() {
  // The logic is built on the module, so the module comes first. Calling Start twice without Stop
  // would replace the module under a living logic.
  hotKeys.emplace(program);
  logic.emplace(program, *hotKeys, view, ProgramFiles{settingsPath, helpPath});
}

void FormTest::Stop() {
  logic.reset();
  hotKeys.reset();
}

void FormTest::Press(int slot) {
  desktop.UserPressKeys({kVkControl, static_cast<std::uint8_t>('0' + slot)});
  desktop.RunPending();
}

void FormTest::OtherPuts(const std::vector<std::pair<ClipboardFormat, Bytes>>& formats) {
  ClipboardService& clipboard = other.Services().Clipboard();
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  clipboard.EmptyClipboard();
  for (const auto& [format, block] : formats) clipboard.SetClipboardData(format, block);
  clipboard.CloseClipboard();
}

void FormTest::OtherHoldsClipboard() {
  ASSERT_TRUE(other.Services().Clipboard().OpenClipboard(kNoWindow));
}

void FormTest::OtherReleasesClipboard() {
  other.Services().Clipboard().CloseClipboard();
}

WindowHandle FormTest::OpenDeafWindow() {
  // Returning 0 for every message, without the default handling, leaves Ctrl+C unanswered, so
  // nothing is copied and the action stays open until it is dropped.
  return desktop.CreateTopLevelWindow(
      other, "deaf", [](WindowHandle, const Message&) { return std::intptr_t{0}; });
}

void FormTest::After(std::uint32_t milliseconds, std::function<void()> action) {
  Platform& services = other.Services();
  const WindowHandle window = services.Windows().CreateHiddenWindow(
      [&services, action = std::move(action)](WindowHandle self, const Message& message) {
        if (message.id == MessageId::kTimer) {
          // A timer repeats until it is killed. It goes before the action runs, so that an action
          // which runs the message loop cannot set it off again.
          services.Loop().KillTimer(self, message.wParam);
          action();
        }
        return std::intptr_t{0};
      });
  services.Loop().SetTimer(window, 1, milliseconds);
}

StartResult FormTest::LaunchEditor() {
  launched.push_back(std::make_unique<sim::SimEditor>(desktop, "started editor"));
  return {kStarted, launched.back()->Process().Id()};
}

void FormTest::LaunchEditors() {
  desktop.SetLauncher([this](std::string_view) { return LaunchEditor(); });
}

std::u16string FormTest::ClipboardText() const {
  const auto block = desktop.ClipboardBlock(kFormatUnicodeText);
  std::u16string text;
  // Each unit is two bytes, the low one first: 0xAC, 0x20 gives 0x20AC. A missing block gives no
  // rounds, and an odd last byte is left out.
  for (std::size_t i = 0; block && i + 1 < block->size(); i += 2) {
    const auto unit = static_cast<char16_t>((*block)[i] | (*block)[i + 1] << 8);
    if (unit == 0) break;
    text.push_back(unit);
  }
  return text;
}

std::string FormTest::ClipboardRichText() {
  return ClipboardFormatText("Rich Text Format");
}

std::string FormTest::ClipboardFormatText(std::string_view name) {
  // Registering a name that is already known gives back its number, so this finds the format that
  // the program used.
  const auto block = desktop.ClipboardBlock(program.Clipboard().RegisterClipboardFormat(name));
  if (!block) return {};
  std::string text(block->begin(), block->end());
  return text.substr(0, text.find('\0'));
}

KeyEvents FormTest::CopyKeys() {
  const ProcessId sender = desktop.Program().Id();
  return {{sender, kVkControl, kSynthesizedScanCode, 0},
          {sender, kVkC, kSynthesizedScanCode, 0},
          {sender, kVkC, kSynthesizedScanCode, kKeyEventKeyUp},
          {sender, kVkControl, kSynthesizedScanCode, kKeyEventKeyUp}};
}

KeyEvents FormTest::PasteKeys() {
  const ProcessId sender = desktop.Program().Id();
  // Home goes down while Ctrl is still held, which is what makes it Ctrl+Home.
  return {{sender, kVkControl, kSynthesizedScanCode, 0},
          {sender, kVkV, kSynthesizedScanCode, 0},
          {sender, kVkV, kSynthesizedScanCode, kKeyEventKeyUp},
          {sender, kVkHome, kSynthesizedScanCode, 0},
          {sender, kVkHome, kSynthesizedScanCode, kKeyEventKeyUp},
          {sender, kVkControl, kSynthesizedScanCode, kKeyEventKeyUp}};
}

ActionTest::ActionTest() {
  // The file has to exist before Start, or the help document would open and count as a started
  // program.
  WriteSettings("[Mantle]\n");
  Start();
  view.keyName = Utf8ToUtf16(kKey);
}

}  // namespace textmantle::testing
