#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/SystemTypes.h"

namespace textmantle {

// Another application holds the system clipboard open.
class ECannotOpenClipboard : public std::runtime_error {
 public:
  ECannotOpenClipboard() : std::runtime_error("Cannot open clipboard") {}
};

// The clipboard's owner does not hand over its data, or on Linux its list of formats.
class EClipboardOwnerSilent : public std::runtime_error {
 public:
  EClipboardOwnerSilent()
      : std::runtime_error("The clipboard owner did not answer within 2 seconds.") {}
};

// The clipboard's owner hands over more than a read takes.
class EClipboardDataTooLarge : public std::runtime_error {
 public:
  explicit EClipboardDataTooLarge(std::uint32_t limitMB)
      : std::runtime_error("The copied text is larger than " + std::to_string(limitMB) +
                           " MB: nothing was done."),
        limitMB_(limitMB) {}
  std::uint32_t LimitMB() const { return limitMB_; }

 private:
  std::uint32_t limitMB_;
};

// Opens the system clipboard for as short a time as one operation and closes it on every
// path. Access periods nest: only the outermost BeginAccess opens the clipboard and only the
// outermost EndAccess closes it. The first put of a period empties the clipboard and later
// ones add formats, so one period builds one new content; a put outside any period replaces
// the content with its own format.
class ClipboardAccess {
 public:
  // How long the reads of one access period wait for an owner that does not answer: after
  // that, the period's reads give up (EClipboardOwnerSilent) and that owner is not asked again.
  static constexpr std::uint32_t kOwnerAnswerTimeout = 2000;
  // How much one format read from another application may hold unless told otherwise.
  static constexpr std::uint32_t kDefaultReadLimitMB = 64;

  // The clipboard is opened with owner; without one, a hidden window is made for each
  // access period, as no window of the program may exist (the command-line tool).
  explicit ClipboardAccess(Platform& platform, WindowHandle owner = kNoWindow);
  ~ClipboardAccess();
  ClipboardAccess(const ClipboardAccess&) = delete;
  ClipboardAccess& operator=(const ClipboardAccess&) = delete;

  // Throws ECannotOpenClipboard, leaving the depth unchanged, when the clipboard is held.
  void BeginAccess();
  void EndAccess();
  bool InAccessPeriod() const { return depth_ > 0; }

  // One access period for the guard's lifetime.
  class AccessPeriod {
   public:
    explicit AccessPeriod(ClipboardAccess& clipboard) : clipboard_(clipboard) {
      clipboard_.BeginAccess();
    }
    ~AccessPeriod() { clipboard_.EndAccess(); }
    AccessPeriod(const AccessPeriod&) = delete;
    AccessPeriod& operator=(const AccessPeriod&) = delete;

   private:
    ClipboardAccess& clipboard_;
  };

  // The most one format read from another application may hold, from the next access period
  // on; a read of more throws EClipboardDataTooLarge.
  void SetReadLimitMB(std::uint32_t megabytes) { readLimitMB_ = megabytes; }

  void ClearClipboard();
  // Needs no access period. Throws EClipboardOwnerSilent when the owner did not list its
  // formats in time.
  bool HasClipboardFormat(ClipboardFormat format);
  // The format's whole memory block; nullopt when absent or not a memory block. Throws
  // EClipboardOwnerSilent when the owner did not hand it over in time, EClipboardDataTooLarge
  // when it hands over more than the read limit.
  std::optional<std::vector<std::uint8_t>> GetFormatHandle(ClipboardFormat format);
  void PutFormatHandle(ClipboardFormat format, std::vector<std::uint8_t> block);
  // CF_TEXT up to its first zero byte; empty when absent.
  std::string ReadAnsiText();
  // Every format in the system's order, enumerated once within one access period. Throws
  // EClipboardOwnerSilent as HasClipboardFormat does.
  std::vector<ClipboardFormat> ListFormats();

 protected:
  Platform& Services() { return platform_; }

 private:
  Platform& platform_;
  WindowHandle owner_;
  WindowHandle window_ = kNoWindow;
  bool madeWindow_ = false;
  std::int32_t depth_ = 0;
  bool emptied_ = false;
  std::uint32_t readLimitMB_ = kDefaultReadLimitMB;
};

}  // namespace textmantle
