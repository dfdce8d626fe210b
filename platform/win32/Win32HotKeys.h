/*
 * Passes hot-key calls to the system for the window given and makes atoms from 8-bit names, which
 * are widened with whatever code page the stored function returns at the time of the call.
 */
#pragma once

#include <functional>
#include <utility>

#include "platform/HotKeyService.h"
#include "text/CodePage.h"

namespace textmantle {

class Win32HotKeyService final : public HotKeyService {
 public:
  explicit Win32HotKeyService(std::function<const CodePage&()> codePage)
      : codePage_(std::move(codePage)) {}

  bool RegisterHotKey(WindowHandle window, int id, unsigned modifiers,
                      unsigned virtualKey) override;
  bool UnregisterHotKey(WindowHandle window, int id) override;
  Atom GlobalAddAtom(std::string_view name) override;
  Atom GlobalDeleteAtom(Atom atom) override;

 private:
  std::function<const CodePage&()> codePage_;
};

}  // namespace textmantle
