#pragma once

#include <QByteArray>
#include <QMimeData>
#include <QStringList>
#include <functional>
#include <memory>

#include "platform/linux/SystemClipboard.h"
#include "platform/wayland/WaylandConnection.h"

struct ext_data_control_device_v1;
struct ext_data_control_offer_v1;
struct ext_data_control_source_v1;

namespace textmantle {

// The seat's clipboard through data-control, which lets a program without a focused window
// read and set it. The ext and the wlr protocol are the same on the wire, message for
// message, so one client serves both: it speaks the ext names to whichever manager the
// compositor has.
class DataControlClipboard final : public SystemClipboard {
 public:
  // Needs the connection's data-control manager and seat. ownContentGone, when given, is called
  // when the program's own content stops being the clipboard's.
  explicit DataControlClipboard(WaylandConnection& connection,
                                std::function<void()> ownContentGone = {});
  ~DataControlClipboard() override;
  DataControlClipboard(const DataControlClipboard&) = delete;
  DataControlClipboard& operator=(const DataControlClipboard&) = delete;

  const QMimeData* Content() override;
  void Publish(std::unique_ptr<QMimeData> content) override;
  void SetChangeHandler(std::function<void()> handler) override;
  const QMimeData* SelectionContent() override;

  // Another client's content: the MIME types it offers, each read when first asked for.
  class Offer;

 private:
  struct Source;

  static void DataOffer(void* data, ext_data_control_device_v1* device,
                        ext_data_control_offer_v1* offer);
  static void Selection(void* data, ext_data_control_device_v1* device,
                        ext_data_control_offer_v1* offer);
  static void Finished(void* data, ext_data_control_device_v1* device);
  static void PrimarySelection(void* data, ext_data_control_device_v1* device,
                               ext_data_control_offer_v1* offer);
  static void Send(void* data, ext_data_control_source_v1* source, const char* mimeType,
                   std::int32_t fd);
  static void Cancelled(void* data, ext_data_control_source_v1* source);
  void DropOwnContent();

  WaylandConnection& connection_;
  ext_data_control_device_v1* device_ = nullptr;
  // The offer just announced, whose MIME types arrive before it becomes the selection.
  std::unique_ptr<Offer> announced_;
  // The selection of another client; nullptr when it is the program's own or empty.
  std::unique_ptr<Offer> selection_;
  // The text selected with the mouse (the primary selection); nullptr when there is none.
  std::unique_ptr<Offer> primary_;
  // The program's own content, served while the compositor keeps its source.
  std::unique_ptr<Source> own_;
  std::function<void()> onChange_;
  std::function<void()> ownContentGone_;
};

}  // namespace textmantle
