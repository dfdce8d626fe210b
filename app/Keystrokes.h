#pragma once

#include "platform/KeyboardService.h"

namespace textmantle {

// Ctrl down, C down, C up, Ctrl up: the focused application copies its selection.
void SendCopyKeys(KeyboardService& keyboard);
// Ctrl+V, then Ctrl+Home, which leaves the caret at the start of the document.
void SendPasteKeys(KeyboardService& keyboard);

}  // namespace textmantle
