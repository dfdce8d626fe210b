#pragma once

#include <string>
#include <vector>

#include "platform/SystemTypes.h"

namespace textmantle {

// Windows and their messages, the foreground window and the desktop's work area.
class WindowService {
 public:
  virtual ~WindowService() = default;

  // A hidden window of the program whose every message goes to procedure; it belongs to
  // the calling (GUI) thread.
  virtual WindowHandle CreateHiddenWindow(WindowProcedure procedure) = 0;
  // Sends kDestroy to the window's current procedure, then destroys the window.
  virtual void DestroyWindow(WindowHandle window) = 0;
  virtual bool IsWindow(WindowHandle window) = 0;
  // Installs procedure as the window's handler and returns the one it replaces, which the
  // new handler may call on (subclassing). Only the program's own windows can be hooked. A
  // procedure replaced while it runs stays alive until it returns.
  virtual WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure) = 0;

  // Calls the window's procedure at once and returns its result; 0 for a window that is gone.
  virtual std::intptr_t SendMessage(WindowHandle window, const Message& message) = 0;
  // Queues the message for the window; false when the window is gone.
  virtual bool PostMessage(WindowHandle window, const Message& message) = 0;
  // The system's handling of a message that a procedure does not handle itself.
  virtual std::intptr_t DefWindowProc(WindowHandle window, const Message& message) = 0;

  // The top-level window the user works in; kNoWindow when none.
  virtual WindowHandle GetForegroundWindow() = 0;
  // Brings a top-level window to the front and gives it the keyboard; false when refused.
  virtual bool SetForegroundWindow(WindowHandle window) = 0;
  // Top-level windows of every application, front to back.
  virtual std::vector<WindowHandle> TopLevelWindows() = 0;
  // Whether TopLevelWindows and GetForegroundWindow tell of other applications' windows at
  // all: a Wayland compositor may show a background program none.
  virtual bool SeesOtherWindows() { return true; }
  // The process that owns the window; 0 when unknown.
  virtual ProcessId WindowProcess(WindowHandle window) = 0;
  // The class of the application's window (X11: the class part of WM_CLASS; Wayland: the app
  // id); empty when unknown.
  virtual std::string WindowClassName(WindowHandle window) = 0;

  // The screen less the task bar and docks.
  virtual Rect WorkArea() = 0;
};

}  // namespace textmantle
