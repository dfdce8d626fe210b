#pragma once

#include "platform/KeyboardService.h"

namespace textmantle {

// Ctrl down, C down, C up, Ctrl up: the focused application copies its selection. With
// shift, Shift is held inside Ctrl: the copy key of terminals.
void SendCopyKeys(KeyboardService& keyboard, bool withShift = false);
// Ctrl+V, then Ctrl+Home, which leaves the caret at the start of the document. With shift,
// Ctrl+Shift+V alone: in a terminal Ctrl+Home would reach the program running in it.
void SendPasteKeys(KeyboardService& keyboard, bool withShift = false);

}  // namespace textmantle
