#pragma once

#include <QObject>
#include <memory>

#include "platform/linux/SystemClipboard.h"
#include "platform/x11/SelectionReader.h"
#include "platform/x11/TargetsListWatch.h"

namespace textmantle {

// The CLIPBOARD selection through QClipboard, and reads of other clients' data through a
// connection of our own with a time limit. Needs a QGuiApplication.
class X11SystemClipboard final : public SystemClipboard {
 public:
  // connection: Qt's own, whose events show what other clients ask of the program's content.
  explicit X11SystemClipboard(xcb_connection_t* connection);
  ~X11SystemClipboard() override;
  X11SystemClipboard(const X11SystemClipboard&) = delete;
  X11SystemClipboard& operator=(const X11SystemClipboard&) = delete;

  const QMimeData* Content() override;
  void Publish(std::unique_ptr<QMimeData> content) override;
  void SetChangeHandler(std::function<void()> handler) override;
  bool OwnedByNone() override;
  const QMimeData* SelectionContent() override;
  OwnerReply ReadFromOwner(const QString& mimeType, std::chrono::steady_clock::time_point deadline,
                           std::size_t maxBytes) override;
  OwnerFormats FormatsFromOwner(std::chrono::steady_clock::time_point deadline) override;

 private:
  // A reader, made at the first read of another client's data.
  SelectionReader& Reader();

  xcb_connection_t* connection_;
  xcb_atom_t clipboardAtom_;
  std::unique_ptr<SelectionReader> reader_;
  TargetsListWatch targetsWatch_;
  // The owner whose targets, when last listed, told that it learns of losing the clipboard only
  // from the new owner's targets.
  xcb_window_t ownerAskingNewOwner_ = XCB_WINDOW_NONE;
  // Ends the connection to the clipboard's change signal with this object.
  QObject signalContext_;
};

}  // namespace textmantle
