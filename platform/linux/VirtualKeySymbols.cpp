#include "platform/linux/VirtualKeySymbols.h"

#include <xkbcommon/xkbcommon-keysyms.h>

namespace textmantle {

namespace {

// Runs of virtual keys whose keys have consecutive keysyms; a single key is a run of one.
struct VirtualKeyRun {
  std::uint8_t first;
  std::uint8_t last;
  xkb_keysym_t firstKeysym;
};

constexpr VirtualKeyRun kRuns[] = {
    {0x08, 0x08, XKB_KEY_BackSpace},
    {0x09, 0x09, XKB_KEY_Tab},
    {0x0D, 0x0D, XKB_KEY_Return},
    {0x10, 0x10, XKB_KEY_Shift_L},
    {0x11, 0x11, XKB_KEY_Control_L},
    {0x12, 0x12, XKB_KEY_Alt_L},
    {0x13, 0x13, XKB_KEY_Pause},
    {0x14, 0x14, XKB_KEY_Caps_Lock},
    {0x1B, 0x1B, XKB_KEY_Escape},
    {0x20, 0x20, XKB_KEY_space},
    {0x21, 0x23, XKB_KEY_Prior},  // Prior, Next, End
    {0x24, 0x24, XKB_KEY_Home},
    {0x25, 0x28, XKB_KEY_Left},  // Left, Up, Right, Down
    {0x2C, 0x2C, XKB_KEY_Print},
    {0x2D, 0x2D, XKB_KEY_Insert},
    {0x2E, 0x2E, XKB_KEY_Delete},
    {0x30, 0x39, XKB_KEY_0},
    {0x41, 0x5A, XKB_KEY_a},
    {0x5B, 0x5B, XKB_KEY_Super_L},
    {0x5C, 0x5C, XKB_KEY_Super_R},
    {0x5D, 0x5D, XKB_KEY_Menu},
    {0x60, 0x69, XKB_KEY_KP_0},
    {0x6A, 0x6F, XKB_KEY_KP_Multiply},  // Multiply, Add, Separator, Subtract, Decimal, Divide
    {0x70, 0x87, XKB_KEY_F1},           // F1-F24
    {0x90, 0x90, XKB_KEY_Num_Lock},
    {0x91, 0x91, XKB_KEY_Scroll_Lock},
    {0xA0, 0xA0, XKB_KEY_Shift_L},
    {0xA1, 0xA1, XKB_KEY_Shift_R},
    {0xA2, 0xA2, XKB_KEY_Control_L},
    {0xA3, 0xA3, XKB_KEY_Control_R},
    {0xA4, 0xA4, XKB_KEY_Alt_L},
    {0xA5, 0xA5, XKB_KEY_Alt_R},
    {0xA6, 0xA6, XKB_KEY_XF86Back},
    {0xA7, 0xA7, XKB_KEY_XF86Forward},
    {0xA8, 0xA8, XKB_KEY_XF86Refresh},
    {0xA9, 0xA9, XKB_KEY_XF86Stop},
    {0xAA, 0xAA, XKB_KEY_XF86Search},
    {0xAB, 0xAB, XKB_KEY_XF86Favorites},
    {0xAC, 0xAC, XKB_KEY_XF86HomePage},
    {0xAD, 0xAD, XKB_KEY_XF86AudioMute},
    {0xAE, 0xAE, XKB_KEY_XF86AudioLowerVolume},
    {0xAF, 0xAF, XKB_KEY_XF86AudioRaiseVolume},
    {0xB0, 0xB0, XKB_KEY_XF86AudioNext},
    {0xB1, 0xB1, XKB_KEY_XF86AudioPrev},
    {0xB2, 0xB2, XKB_KEY_XF86AudioStop},
    {0xB3, 0xB3, XKB_KEY_XF86AudioPlay},
    {0xB4, 0xB4, XKB_KEY_XF86Mail},
    {0xB5, 0xB5, XKB_KEY_XF86AudioMedia},
    {0xB6, 0xB6, XKB_KEY_XF86MyComputer},
    {0xB7, 0xB7, XKB_KEY_XF86Calculator},
    // Punctuation where the US layout has it (VK_OEM_1 ... VK_OEM_7).
    {0xBA, 0xBA, XKB_KEY_semicolon},
    {0xBB, 0xBB, XKB_KEY_equal},
    {0xBC, 0xBC, XKB_KEY_comma},
    {0xBD, 0xBD, XKB_KEY_minus},
    {0xBE, 0xBE, XKB_KEY_period},
    {0xBF, 0xBF, XKB_KEY_slash},
    {0xC0, 0xC0, XKB_KEY_grave},
    {0xDB, 0xDB, XKB_KEY_bracketleft},
    {0xDC, 0xDC, XKB_KEY_backslash},
    {0xDD, 0xDD, XKB_KEY_bracketright},
    {0xDE, 0xDE, XKB_KEY_apostrophe},
    // The extra key beside the left Shift of 102-key keyboards, which XKB's US layout gives
    // "<" (its backslash would find the key of VK_OEM_5 instead).
    {0xE2, 0xE2, XKB_KEY_less},
};

}  // namespace

xkb_keysym_t VirtualKeySymbol(unsigned virtualKey) {
  for (const VirtualKeyRun& run : kRuns) {
    if (virtualKey >= run.first && virtualKey <= run.last) {
      return run.firstKeysym + (virtualKey - run.first);
    }
  }
  return XKB_KEY_NoSymbol;
}

}  // namespace textmantle
