#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace textmantle {

// LibreOffice's X11 clipboard keeps the list of targets it last read from the CLIPBOARD for up
// to two seconds of the wall clock (whole seconds), whoever owns the selection by then. A paste
// of a newer content with other formats asks for a target that is gone, and nothing lands, or
// misses one, and the rich text is lost. This watches the TARGETS requests that Qt answers for
// the program's content and tells until when such a list may still be held, and which clients
// have asked since the content was published.
class TargetsListWatch final : public QAbstractNativeEventFilter {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // resourceIdMask is the X server's: the bits of a window id that its client chooses.
  TargetsListWatch(xcb_atom_t clipboard, xcb_atom_t targets, std::uint32_t resourceIdMask,
                   Clock now = &std::chrono::system_clock::now);

  // Sees the events of Qt's connection; takes none of them away.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  // A new content with these formats is published: the time until which a client may still
  // paste it by the target list of an earlier content with other formats; nullopt when none
  // may.
  std::optional<std::chrono::system_clock::time_point> Published(QStringList formats);

  // Whether the client that made the window has asked for the targets of the content
  // published last.
  bool AskedByClientOf(xcb_window_t window) const;

 private:
  xcb_atom_t clipboard_;
  xcb_atom_t targets_;
  // The bits of a window id that tell its client.
  std::uint32_t clientMask_;
  Clock now_;
  QStringList current_;
  // The formats of the content whose targets were last asked for, and when.
  QStringList listed_;
  std::optional<std::chrono::system_clock::time_point> listedAt_;
  // The resource-id bases of the clients that asked for the current content's targets.
  std::vector<std::uint32_t> askedBy_;
};

}  // namespace textmantle
