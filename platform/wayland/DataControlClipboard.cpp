/*
 * Reads other clients' clipboard content and serves the program's own over data-control. An offer
 * is first announced, collects its MIME types, and is then moved into the clipboard or the primary
 * selection by the event that names it. Publishing creates a source whose content stays here, and
 * it is written to a pipe each time a reader asks. While own content is held, it takes precedence
 * over the offer from the compositor. The callbacks run when the connection dispatches events, and
 * they share the object's state with the public methods.
 */
#include "platform/wayland/DataControlClipboard.h"

#include <fcntl.h>
#include <unistd.h>
#include <wayland-client.h>

#include <chrono>
#include <csignal>
#include <map>
#include <utility>

#include "ext-data-control-v1-client.h"
#include "platform/linux/PipeTransfer.h"

namespace textmantle {
namespace {

using namespace std::chrono_literals;

// An owner that sends nothing for this long has hung: the read gives what came.
constexpr auto kReadTimeout = 2s;
// A reader that takes nothing for this long has gone: the rest is not sent.
constexpr auto kWriteTimeout = 2s;

}  // namespace

// Presents a remote offer as QMimeData. Only the type names are known at first; the data is
// fetched in retrieveData. The object owns the proxy and is the listener's data, so it must stay
// at one address.
class DataControlClipboard::Offer final : public QMimeData {
 public:
  Offer(WaylandConnection& connection, ext_data_control_offer_v1* offer)
      : connection_(connection), offer_(offer) {
    static constexpr ext_data_control_offer_v1_listener kListener = {
        [](void* data, ext_data_control_offer_v1*, const char* mimeType) {
          static_cast<Offer*>(data)->types_.append(QString::fromUtf8(mimeType));
        }};
    ext_data_control_offer_v1_add_listener(offer_, &kListener, this);
  }
  ~Offer() override { ext_data_control_offer_v1_destroy(offer_); }

  ext_data_control_offer_v1* Proxy() const { return offer_; }

  QStringList formats() const override { return types_; }
  bool hasFormat(const QString& mimeType) const override { return types_.contains(mimeType); }

 protected:
  // Blocks while the owner writes, for as long as ReadAll allows. A type that was not offered, or
  // a pipe that cannot be made, gives an invalid QVariant, and neither is cached.
  QVariant retrieveData(const QString& mimeType, QMetaType) const override {
    if (!types_.contains(mimeType)) return {};
    const auto cached = read_.find(mimeType);
    if (cached != read_.end()) return cached->second;
    int pipe[2];
    if (pipe2(pipe, O_CLOEXEC) != 0) return {};
    ext_data_control_offer_v1_receive(offer_, mimeType.toUtf8().constData(), pipe[1]);
    // libwayland holds its own duplicate of the write end for the request. This one must be closed
    // before reading, or the pipe would never reach its end.
    close(pipe[1]);
    // Without the flush the request could still sit in the buffer while ReadAll waits for an owner
    // that has not been asked.
    connection_.Flush();
    QByteArray data = ReadAll(pipe[0], kReadTimeout);
    close(pipe[0]);
    // Whatever the read gave is kept, even if empty, and later calls for this type get the same
    // bytes.
    read_.emplace(mimeType, data);
    return data;
  }

 private:
  WaylandConnection& connection_;
  ext_data_control_offer_v1* offer_;
  QStringList types_;
  // Each type is read once: the owner may not answer the same way twice.
  mutable std::map<QString, QByteArray> read_;
};

// Ties the content to its proxy, so that the data is there as long as the source can be asked for
// it. Destroying the struct ends both.
struct DataControlClipboard::Source {
  ext_data_control_source_v1* proxy;
  std::unique_ptr<QMimeData> content;
  ~Source() { ext_data_control_source_v1_destroy(proxy); }
};

DataControlClipboard::DataControlClipboard(WaylandConnection& connection,
                                           std::function<void()> ownContentGone)
    : connection_(connection), ownContentGone_(std::move(ownContentGone)) {
  // A reader that gives up closes its end of the pipe: the write must fail, not end the
  // program.
  std::signal(SIGPIPE, SIG_IGN);
  // The entries are positional and must keep the order of the protocol's events.
  static constexpr ext_data_control_device_v1_listener kListener = {&DataOffer, &Selection,
                                                                    &Finished, &PrimarySelection};
  device_ = ext_data_control_manager_v1_get_data_device(
      reinterpret_cast<ext_data_control_manager_v1*>(connection_.DataControlManager()),
      connection_.Seat());
  ext_data_control_device_v1_add_listener(device_, &kListener, this);
  // The current selection arrives at once.
  connection_.Roundtrip();
}

DataControlClipboard::~DataControlClipboard() {
  // Offers and source go before the device they came through. The own content is reset directly,
  // not through DropOwnContent, so ownContentGone_ is not called during destruction.
  announced_.reset();
  selection_.reset();
  primary_.reset();
  own_.reset();
  if (device_ != nullptr) ext_data_control_device_v1_destroy(device_);
  connection_.Flush();
}

void DataControlClipboard::DataOffer(void* data, ext_data_control_device_v1*,
                                     ext_data_control_offer_v1* offer) {
  auto& self = *static_cast<DataControlClipboard*>(data);
  // An earlier offer that no selection event claimed is destroyed here.
  self.announced_ = std::make_unique<Offer>(self.connection_, offer);
}

void DataControlClipboard::Selection(void* data, ext_data_control_device_v1*,
                                     ext_data_control_offer_v1* offer) {
  auto& self = *static_cast<DataControlClipboard*>(data);
  // The event names the offer announced before it, or null for an empty clipboard, which falls to
  // the other branch. Either way the former offer is destroyed, and a pointer that Content() gave
  // for it is no longer valid.
  if (self.announced_ && self.announced_->Proxy() == offer) {
    self.selection_ = std::move(self.announced_);
  } else {
    self.selection_.reset();
  }
  // Called last, so that a handler that asks for Content() sees the new state.
  if (self.onChange_) self.onChange_();
}

void DataControlClipboard::Finished(void* data, ext_data_control_device_v1*) {
  auto& self = *static_cast<DataControlClipboard*>(data);
  ext_data_control_device_v1_destroy(self.device_);
  // The null pointer tells Publish and the destructor that there is no device left to use.
  self.device_ = nullptr;
  self.DropOwnContent();
}

void DataControlClipboard::PrimarySelection(void* data, ext_data_control_device_v1*,
                                            ext_data_control_offer_v1* offer) {
  // Read in terminals that have no copy key (xterm under XWayland).
  auto& self = *static_cast<DataControlClipboard*>(data);
  if (self.announced_ && self.announced_->Proxy() == offer) {
    self.primary_ = std::move(self.announced_);
  } else {
    self.primary_.reset();
  }
}

void DataControlClipboard::Send(void* data, ext_data_control_source_v1*, const char* mimeType,
                                std::int32_t fd) {
  auto& self = *static_cast<DataControlClipboard*>(data);
  if (self.own_) WriteAll(fd, self.own_->content->data(QString::fromUtf8(mimeType)), kWriteTimeout);
  // Closed even when nothing was written, since the reader waits for the end of the pipe.
  close(fd);
}

void DataControlClipboard::Cancelled(void* data, ext_data_control_source_v1* source) {
  auto& self = *static_cast<DataControlClipboard*>(data);
  if (self.own_ && self.own_->proxy == source) self.DropOwnContent();
}

void DataControlClipboard::DropOwnContent() {
  // Reset before the call, so that the handler no longer finds the old content through Content().
  own_.reset();
  if (ownContentGone_) ownContentGone_();
}

const QMimeData* DataControlClipboard::Content() {
  if (own_) return own_->content.get();
  return selection_.get();
}

void DataControlClipboard::Publish(std::unique_ptr<QMimeData> content) {
  // Without a device nothing can be offered: the content passed in ends with this call, and the
  // handler is told at once.
  if (device_ == nullptr) {
    DropOwnContent();
    return;
  }
  // Replacing own content with newer content is not a loss, so ownContentGone_ is not called here.
  // The old proxy is destroyed with its source.
  own_.reset();
  // Content without formats clears the clipboard: a null source unsets the selection.
  if (content->formats().isEmpty()) {
    ext_data_control_device_v1_set_selection(device_, nullptr);
    connection_.Flush();
    DropOwnContent();
    return;
  }
  static constexpr ext_data_control_source_v1_listener kListener = {&Send, &Cancelled};
  auto* proxy = ext_data_control_manager_v1_create_data_source(
      reinterpret_cast<ext_data_control_manager_v1*>(connection_.DataControlManager()));
  ext_data_control_source_v1_add_listener(proxy, &kListener, this);
  // All types must be offered before set_selection; the protocol treats a later offer as an error.
  for (const QString& type : content->formats()) {
    ext_data_control_source_v1_offer(proxy, type.toUtf8().constData());
  }
  // The content is moved only after the loop above has read its formats.
  own_.reset(new Source{proxy, std::move(content)});
  ext_data_control_device_v1_set_selection(device_, proxy);
  connection_.Flush();
}

const QMimeData* DataControlClipboard::SelectionContent() {
  return primary_.get();
}

void DataControlClipboard::SetChangeHandler(std::function<void()> handler) {
  onChange_ = std::move(handler);
}

}  // namespace textmantle
