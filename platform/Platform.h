#pragma once

#include "platform/ClipboardService.h"
#include "platform/EventLoop.h"
#include "platform/HotKeyService.h"
#include "platform/KeyboardService.h"
#include "platform/ProcessService.h"
#include "platform/WindowService.h"
#include "text/CodePage.h"

namespace textmantle {

// Every system service the program uses, as the program's own process sees them. The core
// reaches the system only through this; each backend (an in-memory model of the desktop,
// X11, Windows) implements it.
class Platform {
 public:
  virtual ~Platform() = default;

  virtual WindowService& Windows() = 0;
  virtual ClipboardService& Clipboard() = 0;
  virtual KeyboardService& Keyboard() = 0;
  virtual HotKeyService& HotKeys() = 0;
  virtual ProcessService& Processes() = 0;
  virtual EventLoop& Loop() = 0;

  // The code page of the 8-bit form of texts: the system's ANSI code page on Windows,
  // Windows-1252 elsewhere, unless the settings choose another.
  virtual const CodePage& LegacyCodePage() = 0;
  virtual void SetLegacyCodePage(unsigned number) = 0;
};

}  // namespace textmantle
