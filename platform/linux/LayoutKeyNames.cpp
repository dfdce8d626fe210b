/*
 * Turns layout names, layout handles and key codes into rows of fixed layout tables. The layout in
 * force is worked out at each call: an activated handle wins, else the source's active name picks
 * the table, so a switch on the keyboard shows at the next query. Only listed handles can be
 * activated, so a layout the keyboard lacks has to be loaded first, and unloading it can end its
 * activation.
 */
#include "platform/linux/LayoutKeyNames.h"

#include <algorithm>
#include <utility>

#include "text/EightBitText.h"
#include "text/Utf.h"

namespace textmantle {

namespace {

// Only the exact name "de" picks the German table; an empty name gives US English like any other.
const KeyboardLayoutTable& TableOfLayout(std::string_view xkbLayout) {
  return xkbLayout == "de" ? GermanLayout() : UsEnglishLayout();
}

const KeyboardLayoutTable* TableOfHandle(KeyboardLayout layout) {
  for (const KeyboardLayoutTable* table : {&UsEnglishLayout(), &GermanLayout()}) {
    if (table->handle == layout) return table;
  }
  return nullptr;
}

}  // namespace

LayoutKeyNames::LayoutKeyNames(const KeyboardLayoutSource& keymap,
                               std::function<const CodePage&()> codePage)
    : keymap_(keymap), codePage_(std::move(codePage)) {}

const KeyboardLayoutTable& LayoutKeyNames::KeyboardTable() const {
  return TableOfLayout(keymap_.ActiveLayoutName());
}

KeyboardLayout LayoutKeyNames::GetKeyboardLayout() const {
  return activated_ != 0 ? activated_ : KeyboardTable().handle;
}

KeyboardLayout LayoutKeyNames::ActivateKeyboardLayout(KeyboardLayout layout) {
  if (!IsListed(layout)) return 0;
  // Read before activated_ changes, since GetKeyboardLayout answers from that field.
  const KeyboardLayout previous = GetKeyboardLayout();
  // Activating the keyboard's own layout follows the keyboard again, through later switches.
  activated_ = layout == KeyboardTable().handle ? 0 : layout;
  return previous;
}

// Keyboard layouts come first, then loaded ones. Names can share a table, so "us", "fr" and "de"
// give two handles, not three.
std::vector<KeyboardLayout> LayoutKeyNames::GetKeyboardLayoutList() const {
  std::vector<KeyboardLayout> handles;
  const auto add = [&handles](KeyboardLayout handle) {
    if (std::ranges::find(handles, handle) == handles.end()) handles.push_back(handle);
  };
  for (const std::string& name : keymap_.LayoutNames()) add(TableOfLayout(name).handle);
  for (const KeyboardLayoutTable* table : loaded_) add(table->handle);
  return handles;
}

bool LayoutKeyNames::IsListed(KeyboardLayout layout) const {
  const std::vector<KeyboardLayout> listed = GetKeyboardLayoutList();
  return std::ranges::find(listed, layout) != listed.end();
}

KeyboardLayout LayoutKeyNames::LoadKeyboardLayout(std::string_view name) {
  const KeyboardLayoutTable* table = FindLayoutTable(name);
  if (table == nullptr) return 0;
  // Loads are not counted: a second load adds nothing, and one unload removes the entry.
  if (std::ranges::find(loaded_, table) == loaded_.end()) loaded_.push_back(table);
  return table->handle;
}

bool LayoutKeyNames::UnloadKeyboardLayout(KeyboardLayout layout) {
  const auto found = std::ranges::find(loaded_, layout, &KeyboardLayoutTable::handle);
  if (found == loaded_.end()) return false;
  loaded_.erase(found);
  // A layout that the keyboard has as well is still listed here and stays active.
  if (!IsListed(activated_)) activated_ = 0;
  return true;
}

unsigned LayoutKeyNames::MapVirtualKey(unsigned code, KeyMapping mapping) const {
  return MapVirtualKeyEx(code, mapping, GetKeyboardLayout());
}

unsigned LayoutKeyNames::MapVirtualKeyEx(unsigned code, KeyMapping mapping,
                                         KeyboardLayout layout) const {
  const KeyboardLayoutTable* table = TableOfHandle(layout);
  // Checked before the cast, which would turn 0x141 into 0x41 and find the wrong key.
  if (table == nullptr || code > 0xFF) return 0;
  const auto byte = static_cast<std::uint8_t>(code);
  const KeyRow* row = mapping == KeyMapping::kVirtualKeyToScanCode
                          ? FindKeyByVirtualKey(*table, byte)
                          : FindKeyByScanCode(*table, byte, false);
  if (row == nullptr) return 0;
  return mapping == KeyMapping::kVirtualKeyToScanCode ? row->scanCode : row->virtualKey;
}

// Bits 16 to 23 hold the scan code and bit 24 the extended flag: 0x011D0000 asks for extended key
// 0x1D.
std::string LayoutKeyNames::GetKeyNameText(std::uint32_t lParam) const {
  const KeyboardLayoutTable* table = TableOfHandle(GetKeyboardLayout());
  const auto scanCode = static_cast<std::uint8_t>((lParam >> 16) & 0xFF);
  const bool extended = ((lParam >> 24) & 1) != 0;
  const KeyRow* row = FindKeyByScanCode(*table, scanCode, extended);
  if (row == nullptr || row->name.empty()) return {};
  return ToEightBit(Utf8ToUtf16(row->name), codePage_());
}

}  // namespace textmantle
