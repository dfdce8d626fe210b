#pragma once

#include <QMimeData>
#include <QObject>
#include <functional>
#include <memory>

#include "platform/ClipboardService.h"
#include "platform/WindowService.h"
#include "platform/layouts/NameTables.h"
#include "text/CodePage.h"

namespace textmantle {

// The CLIPBOARD selection through QClipboard, in the Windows model: X11 has no clipboard
// lock, so opening always succeeds, and the puts of one access period build one new content
// that is published when the period ends. X11 has no viewer chain either: one viewer is told
// of every change.
class X11ClipboardService final : public ClipboardService {
 public:
  X11ClipboardService(WindowService& windows, std::function<const CodePage&()> codePage);
  ~X11ClipboardService() override;
  X11ClipboardService(const X11ClipboardService&) = delete;
  X11ClipboardService& operator=(const X11ClipboardService&) = delete;

  bool OpenClipboard(WindowHandle owner) override;
  bool CloseClipboard() override;
  bool EmptyClipboard() override;
  std::optional<std::vector<std::uint8_t>> GetClipboardData(ClipboardFormat format) override;
  bool SetClipboardData(ClipboardFormat format, std::vector<std::uint8_t> block) override;
  void MarkContentSecret() override;
  std::optional<std::u16string> ReadSelectedText() override;
  bool IsClipboardFormatAvailable(ClipboardFormat format) override;
  int CountClipboardFormats() override;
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

  // What reads see: the content this access period builds, else the clipboard's.
  const QMimeData* Content() const;
  std::vector<ClipboardFormat> AvailableFormats();
  // The data of the format in the content (the text as UTF-8); nullopt when it is absent.
  std::optional<QByteArray> DataOf(ClipboardFormat format);
  // The MIME types and data a put of the block sets; nullopt for a format X11 cannot hold.
  std::optional<Encoded> Encode(ClipboardFormat format, const std::vector<std::uint8_t>& block);
  static void Store(QMimeData& content, const Encoded& encoded);
  static void Publish(std::unique_ptr<QMimeData> content);

  WindowService& windows_;
  std::function<const CodePage&()> codePage_;
  ClipboardFormatRegistry formats_;
  bool open_ = false;
  std::unique_ptr<QMimeData> building_;
  // The content being built has its text from a Unicode put.
  bool buildingHasUnicodeText_ = false;
  WindowHandle viewer_ = kNoWindow;
  // Ends the connection to the clipboard's change signal with this object.
  QObject signalContext_;
};

}  // namespace textmantle
