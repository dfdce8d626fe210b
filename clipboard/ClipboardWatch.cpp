/*
 * Follows clipboard changes by placing the owner window in the system's chain of clipboard
 * viewers. The hook on that window's procedure reports changes, relays chain messages and keeps
 * nextViewer_ current, then lets the saved procedure answer. The chain is left when the window is
 * destroyed or, failing that, in the destructor.
 */
#include "clipboard/ClipboardWatch.h"

#include <utility>

namespace textmantle {

ClipboardWatch::ClipboardWatch(Platform& platform, WindowHandle owner)
    : platform_(platform), owner_(owner) {
  if (owner_ == kNoWindow) return;
  savedWndProc_ = platform_.Windows().SetWindowProcedure(
      owner_,
      [this](WindowHandle window, const Message& message) { return WndProcHook(window, message); });
  hooked_ = true;
  inChain_ = true;
  nextViewer_ = platform_.Clipboard().SetClipboardViewer(owner_);
}

ClipboardWatch::~ClipboardWatch() {
  Unhook();
  if (inChain_ && platform_.Windows().IsWindow(owner_)) {
    platform_.Clipboard().ChangeClipboardChain(owner_, nextViewer_);
  }
}

std::intptr_t ClipboardWatch::WndProcHook(WindowHandle window, const Message& message) {
  WindowService& windows = platform_.Windows();
  switch (message.id) {
    case MessageId::kDrawClipboard:
      if (Active && OnClipboardChange) OnClipboardChange(*this);
      // Every viewer passes the change on, whether it listens or not.
      if (nextViewer_ != kNoWindow) windows.SendMessage(nextViewer_, message);
      break;
    case MessageId::kChangeCbChain:
      // wParam leaves the chain, lParam follows it.
      if (message.wParam == nextViewer_) {
        // With B and then C after this window, the removal of B makes C the next viewer. The
        // message has reached its goal and goes no further.
        nextViewer_ = static_cast<WindowHandle>(message.lParam);
      } else if (nextViewer_ != kNoWindow) {
        windows.SendMessage(nextViewer_, message);
      }
      break;
    default:
      break;
  }
  const std::intptr_t result =
      savedWndProc_ ? savedWndProc_(window, message) : windows.DefWindowProc(window, message);
  // Comes after the saved procedure has handled the message, because Unhook gives that procedure
  // back and clears it.
  if (message.id == MessageId::kDestroy) {
    Unhook();
    platform_.Clipboard().ChangeClipboardChain(owner_, nextViewer_);
    // Keeps the destructor from leaving the chain a second time.
    inChain_ = false;
  }
  return result;
}

void ClipboardWatch::Unhook() {
  if (!hooked_) return;
  WindowService& windows = platform_.Windows();
  if (windows.IsWindow(owner_)) windows.SetWindowProcedure(owner_, std::move(savedWndProc_));
  savedWndProc_ = nullptr;
  hooked_ = false;
}

}  // namespace textmantle
