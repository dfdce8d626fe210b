// The text of hotkeys under the US English and the German layout: any text parses, and the
// text of a parsed value parses to a value whose text is the same.
#include "hotkeys/HotKeyText.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzInput.h"
#include "platform/sim/SimDesktop.h"

namespace {

// A desktop whose active layout is the first one loaded, with the module started on it.
struct LayoutDesktop {
  explicit LayoutDesktop(std::vector<std::string> layouts)
      : desktop({.loadedLayouts = std::move(layouts)}), module(desktop.Program().Services()) {}
  textmantle::sim::SimDesktop desktop;
  textmantle::HotKeyModule module;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace textmantle;
  static LayoutDesktop us({"00000409"});
  static LayoutDesktop german({"00000407", "00000409"});
  fuzz::FuzzInput input(data, size);
  const std::string_view text = input.Rest();
  for (LayoutDesktop* layout : {&us, &german}) {
    for (const bool localized : {false, true}) {
      const std::uint32_t value = layout->module.ParseHotKeyText(text, localized);
      const std::uint32_t again =
          layout->module.ParseHotKeyText(layout->module.HotKeyText(value, localized), localized);
      FUZZ_CHECK(layout->module.ParseHotKeyText(layout->module.HotKeyText(again, localized),
                                                localized) == again);
    }
  }
  return 0;
}
