#pragma once

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

namespace textmantle {

// LibreOffice's X11 clipboard keeps the list of targets it last read from the CLIPBOARD for up
// to two seconds of the wall clock (whole seconds), whoever owns the selection by then. A paste
// of a newer content with other formats asks for a target that is gone, and nothing lands, or
// misses one, and the rich text is lost. This watches the TARGETS requests that Qt answers for
// the program's content and tells until when such a list may still be held.
class TargetsListWatch final : public QAbstractNativeEventFilter {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  TargetsListWatch(xcb_atom_t clipboard, xcb_atom_t targets,
                   Clock now = &std::chrono::system_clock::now);

  // Sees the events of Qt's connection; takes none of them away.
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  // A new content with these formats is published: the time until which a client may still
  // paste it by the target list of an earlier content with other formats; nullopt when none
  // may.
  std::optional<std::chrono::system_clock::time_point> Published(QStringList formats);

 private:
  xcb_atom_t clipboard_;
  xcb_atom_t targets_;
  Clock now_;
  QStringList current_;
  // The formats of the content whose targets were last asked for, and when.
  QStringList listed_;
  std::optional<std::chrono::system_clock::time_point> listedAt_;
};

}  // namespace textmantle
