#pragma once

#include <cstdint>
#include <functional>

#include "platform/Platform.h"
#include "platform/SystemTypes.h"

namespace textmantle {

// Tells the program when the clipboard's content changes. It puts its own procedure in
// front of the owner window's, so it sees the viewer chain's messages before the window does,
// and enters the window into the chain. Every message still reaches the window's own
// procedure, whose result is what the sender receives.
class ClipboardWatch {
 public:
  using ClipboardChangeHandler = std::function<void(ClipboardWatch& sender)>;

  // Hooks owner and then joins the chain, so a message sent while joining already passes
  // here. Without an owner (kNoWindow) nothing is hooked or joined and no event is raised.
  ClipboardWatch(Platform& platform, WindowHandle owner);
  // Unhooks, and leaves the chain when the owner window still exists.
  ~ClipboardWatch();
  ClipboardWatch(const ClipboardWatch&) = delete;
  ClipboardWatch& operator=(const ClipboardWatch&) = delete;

  // The gate of the event; setting it does nothing else.
  bool Active = false;
  // Raised synchronously for each change while Active; may be empty.
  ClipboardChangeHandler OnClipboardChange;

  // The viewer after the owner window; kNoWindow when there is none.
  WindowHandle NextViewer() const { return nextViewer_; }

 private:
  std::intptr_t WndProcHook(WindowHandle window, const Message& message);
  void Unhook();

  Platform& platform_;
  WindowHandle owner_;
  WindowHandle nextViewer_ = kNoWindow;
  bool hooked_ = false;
  bool inChain_ = false;
  WindowProcedure savedWndProc_;
};

}  // namespace textmantle
