#pragma once

// Where `textmantle --hotkey N` reaches the running program on the session bus. The call
// PressHotKey(u slot, b released) is answered when the press has ended, with (b acted,
// s status): status says, when it did not act, what the program said meanwhile. released:
// the shortcut's keys are up already.

namespace textmantle {

inline constexpr char kHotKeyBusName[] = "org.textmantle.Textmantle";
inline constexpr char kHotKeyObjectPath[] = "/org/textmantle/Textmantle";
inline constexpr char kHotKeyInterface[] = "org.textmantle.Textmantle";
inline constexpr char kHotKeyMethod[] = "PressHotKey";

}  // namespace textmantle
