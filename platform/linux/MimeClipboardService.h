#pragma once

#include <QMimeData>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/ClipboardService.h"
#include "platform/WindowService.h"
#include "platform/layouts/NameTables.h"
#include "platform/linux/SystemClipboard.h"
#include "text/CodePage.h"

namespace textmantle {

// A desktop's MIME-typed clipboard in the Windows model: Linux clipboards have no lock, so
// opening always succeeds, and the puts of one access period build one new content that is
// published when the period ends. They have no viewer chain either: one viewer is told
// of every change.
class MimeClipboardService final : public ClipboardService {
 public:
  MimeClipboardService(SystemClipboard& clipboard, WindowService& windows,
                       std::function<const CodePage&()> codePage);
  ~MimeClipboardService() override;
  MimeClipboardService(const MimeClipboardService&) = delete;
  MimeClipboardService& operator=(const MimeClipboardService&) = delete;

  bool OpenClipboard(WindowHandle owner) override;
  bool CloseClipboard() override;
  bool EmptyClipboard() override;
  std::optional<std::vector<std::uint8_t>> GetClipboardData(ClipboardFormat format) override;
  bool SetClipboardData(ClipboardFormat format, std::vector<std::uint8_t> block) override;
  void MarkContentSecret() override;
  void SetReadTimeout(std::uint32_t milliseconds) override;
  bool OwnerDidNotAnswer() const override { return ownerTimedOut_; }
  void SetReadLimit(std::uint64_t bytes) override;
  bool OwnerHandedTooMuch() const override { return ownerHandedTooMuch_; }
  std::optional<std::u16string> ReadSelectedText() override;
  bool HtmlIsMimeType() const override { return true; }
  bool IsClipboardFormatAvailable(ClipboardFormat format) override;
  int CountClipboardFormats() override;
  // Known where nobody owns the clipboard: no content on Wayland, no owner on X11.
  bool IsKnownEmpty() override {
    return !building_ && (clipboard_.Content() == nullptr || clipboard_.OwnedByNone());
  }
  ClipboardFormat EnumClipboardFormats(ClipboardFormat previous) override;
  std::string GetClipboardFormatName(ClipboardFormat format) override;
  ClipboardFormat RegisterClipboardFormat(std::string_view name) override;
  WindowHandle SetClipboardViewer(WindowHandle viewer) override;
  bool ChangeClipboardChain(WindowHandle remove, WindowHandle next) override;

 private:
  struct Encoded {
    QStringList mimeTypes;
    QByteArray data;
  };

  // The formats a content offers, and the MIME type that holds each one's data.
  struct Listing {
    std::vector<ClipboardFormat> formats;
    bool text = false;
    std::unordered_map<ClipboardFormat, QString> mimeTypes;
  };

  // What reads see: the content this access period builds, else the clipboard's.
  const QMimeData* Content() const;
  // Listed once per access period and content, as reading a clipboard of thousands of formats
  // one by one must not list them all again at each step.
  const Listing& CurrentListing();
  const std::vector<ClipboardFormat>& AvailableFormats() { return CurrentListing().formats; }
  // The data of the format in the content (the text as UTF-8); nullopt when it is absent.
  std::optional<QByteArray> DataOf(ClipboardFormat format);
  // The MIME types and data a put of the block sets; nullopt for a format with no MIME type.
  std::optional<Encoded> Encode(ClipboardFormat format, const std::vector<std::uint8_t>& block);
  static void Store(QMimeData& content, const Encoded& encoded);
  void Publish(std::unique_ptr<QMimeData> content);

  SystemClipboard& clipboard_;
  WindowService& windows_;
  std::function<const CodePage&()> codePage_;
  ClipboardFormatRegistry formats_;
  bool open_ = false;
  // How long a read waits for another client when nobody set a limit: as long as Qt's own
  // reads.
  static constexpr std::uint32_t kDefaultReadTimeout = 5000;
  // Each read of another client's data or format list waits at most this long.
  std::uint32_t readTimeout_ = kDefaultReadTimeout;
  bool ownerTimedOut_ = false;
  // Every read of another client's data takes at most this much; callers set
  // their own limit in each access period.
  static constexpr std::uint64_t kDefaultReadLimit = std::uint64_t{64} << 20;
  std::uint64_t readLimit_ = kDefaultReadLimit;
  bool ownerHandedTooMuch_ = false;
  std::optional<Listing> listing_;
  std::unique_ptr<QMimeData> building_;
  // The content being built has its text from a Unicode put.
  bool buildingHasUnicodeText_ = false;
  WindowHandle viewer_ = kNoWindow;
};

}  // namespace textmantle
