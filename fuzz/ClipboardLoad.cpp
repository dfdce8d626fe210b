// The whole load of a clip file onto the simulated desktop: a damaged file changes nothing,
// a whole one is on the clipboard afterwards and saves again.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "clipboard/ProgramClipboard.h"
#include "fuzz/FuzzInput.h"
#include "platform/sim/SimDesktop.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace textmantle;
  sim::SimDesktop desktop;
  Platform& program = desktop.Program().Services();
  ProgramClipboard clipboard(program);
  const std::uint32_t sequence = desktop.ClipboardSequence();
  try {
    clipboard.LoadAllFormats(std::span(data, size));
  } catch (const EClipboardFile&) {
    FUZZ_CHECK(desktop.ClipboardSequence() == sequence);
    FUZZ_CHECK(!desktop.ClipboardIsOpen());
    return 0;
  }
  FUZZ_CHECK(!desktop.ClipboardIsOpen());
  const std::vector<std::uint8_t> saved = clipboard.SaveAllFormats();
  ReadClipboardFile(saved, CodePage(1252));
  return 0;
}
