#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>

namespace textmantle {

// The desktop's clipboard as MIME-typed content: Qt's clipboard on X11, data-control on
// Wayland.
class SystemClipboard {
 public:
  virtual ~SystemClipboard() = default;

  // The current content; nullptr when there is none. Valid until the next change.
  virtual const QMimeData* Content() = 0;
  // Makes content the clipboard's and serves it until another client replaces it; a content
  // without formats empties the clipboard.
  virtual void Publish(std::unique_ptr<QMimeData> content) = 0;
  // Called after every change, the program's own and other clients' alike.
  virtual void SetChangeHandler(std::function<void()> handler) = 0;
  // Whether no client owns the clipboard now, where the desktop tells (X11); Content() is never
  // null there.
  virtual bool OwnedByNone() { return false; }

  // The text selected with the mouse (X11's PRIMARY selection); nullptr where the desktop
  // keeps none for other clients to read.
  virtual const QMimeData* SelectionContent() { return nullptr; }

  // What a read of another client's data brought.
  struct OwnerReply {
    enum class Outcome { kAnswered, kRefused, kTimedOut, kTooLarge };
    Outcome outcome = Outcome::kRefused;
    QByteArray data;
  };
  // The data of mimeType (the text: "text/plain;charset=utf-8") from the other client that owns
  // the clipboard, waiting no longer than deadline with the event loop running, so an owner
  // that never answers cannot freeze the program; kTooLarge (without data) as soon as the owner
  // hands over more than maxBytes. kRefused where this clipboard cannot read so, or the content
  // is the program's own: Content() answers then.
  virtual OwnerReply ReadFromOwner(const QString& mimeType,
                                   std::chrono::steady_clock::time_point deadline,
                                   std::size_t maxBytes) {
    static_cast<void>(mimeType);
    static_cast<void>(deadline);
    static_cast<void>(maxBytes);
    return {};
  }

  struct OwnerFormats {
    OwnerReply::Outcome outcome = OwnerReply::Outcome::kRefused;
    QStringList mimeTypes;
  };
  // The MIME types the other client that owns the clipboard offers, asked of it as
  // ReadFromOwner asks; kRefused as there, and Content()->formats() answers then.
  virtual OwnerFormats FormatsFromOwner(std::chrono::steady_clock::time_point deadline) {
    static_cast<void>(deadline);
    return {};
  }
};

}  // namespace textmantle
