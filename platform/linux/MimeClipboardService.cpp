#include "platform/linux/MimeClipboardService.h"

#include <algorithm>

#include "platform/ClipboardBlocks.h"
#include "platform/linux/MimeClipboardFormats.h"
#include "text/AsciiCase.h"
#include "text/EightBitText.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

bool IsTextFormat(ClipboardFormat format) {
  return format == kFormatUnicodeText || format == kFormatText;
}

std::string_view ViewOf(const QByteArray& bytes) {
  return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QByteArray BytesOf(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

MimeClipboardService::MimeClipboardService(SystemClipboard& clipboard, WindowService& windows,
                                           std::function<const CodePage&()> codePage)
    : clipboard_(clipboard), windows_(windows), codePage_(std::move(codePage)) {
  // Changes by other clients and by the program itself alike.
  clipboard_.SetChangeHandler([this] {
    if (viewer_ != kNoWindow) {
      windows_.SendMessage(viewer_, Message{MessageId::kDrawClipboard});
    }
  });
}

MimeClipboardService::~MimeClipboardService() {
  clipboard_.SetChangeHandler({});
}

bool MimeClipboardService::OpenClipboard(WindowHandle) {
  if (!open_) {
    open_ = true;
    building_.reset();
    buildingHasUnicodeText_ = false;
  }
  return true;
}

bool MimeClipboardService::CloseClipboard() {
  if (!open_) return false;
  open_ = false;
  if (building_) Publish(std::move(building_));
  return true;
}

bool MimeClipboardService::EmptyClipboard() {
  if (!open_) return false;
  building_ = std::make_unique<QMimeData>();
  buildingHasUnicodeText_ = false;
  return true;
}

void MimeClipboardService::Publish(std::unique_ptr<QMimeData> content) {
  clipboard_.Publish(std::move(content));
}

const QMimeData* MimeClipboardService::Content() const {
  if (building_) return building_.get();
  return clipboard_.Content();
}

std::vector<ClipboardFormat> MimeClipboardService::AvailableFormats() {
  const QMimeData* content = Content();
  if (content == nullptr) return {};
  const OfferedFormats offered = ListOfferedFormats(content->formats());
  std::vector<ClipboardFormat> formats;
  if (offered.text) formats = {kFormatUnicodeText, kFormatText};
  for (const OfferedFormat& other : offered.others) {
    if (const ClipboardFormat format = formats_.Register(other.name)) formats.push_back(format);
  }
  return formats;
}

std::optional<QByteArray> MimeClipboardService::DataOf(ClipboardFormat format) {
  const QMimeData* content = Content();
  if (content == nullptr) return std::nullopt;
  const OfferedFormats offered = ListOfferedFormats(content->formats());
  if (IsTextFormat(format)) {
    if (!offered.text) return std::nullopt;
    return content->text().toUtf8();
  }
  const std::string name = formats_.NameOf(format);
  if (name.empty()) return std::nullopt;
  const auto found = std::find_if(
      offered.others.begin(), offered.others.end(),
      [&name](const auto& other) { return EqualsIgnoringAsciiCase(other.name, name); });
  if (found == offered.others.end()) return std::nullopt;
  return content->data(found->mimeType);
}

std::optional<std::vector<std::uint8_t>> MimeClipboardService::GetClipboardData(
    ClipboardFormat format) {
  if (!open_) return std::nullopt;
  std::optional<QByteArray> data = DataOf(format);
  // An owner that replaced the content between the listing and the read answers with
  // nothing; the new content is asked once more.
  if (data && data->isEmpty()) data = DataOf(format);
  if (!data) return std::nullopt;
  if (format == kFormatUnicodeText) return Utf16TextBlock(Utf8ToUtf16(ViewOf(*data)));
  if (format == kFormatText) {
    return EightBitTextBlock(ToEightBit(Utf8ToUtf16(ViewOf(*data)), codePage_()));
  }
  return std::vector<std::uint8_t>(data->begin(), data->end());
}

void MimeClipboardService::Store(QMimeData& content, const Encoded& encoded) {
  for (const QString& mimeType : encoded.mimeTypes) content.setData(mimeType, encoded.data);
}

std::optional<MimeClipboardService::Encoded> MimeClipboardService::Encode(
    ClipboardFormat format, const std::vector<std::uint8_t>& block) {
  if (IsTextFormat(format)) {
    const std::u16string text = format == kFormatUnicodeText
                                    ? Utf16BlockText(block)
                                    : FromEightBit(EightBitBlockText(block), codePage_());
    return Encoded{TextMimeTypes(), BytesOf(Utf16ToUtf8(text))};
  }
  // Predefined formats other than the text have no MIME type.
  const std::string name = formats_.NameOf(format);
  if (name.empty()) return std::nullopt;
  // Rich text is 8-bit text: Linux clients take it without the terminating zero.
  const QByteArray data = EqualsIgnoringAsciiCase(name, kRichTextFormatName)
                              ? BytesOf(EightBitBlockText(block))
                              : QByteArray(reinterpret_cast<const char*>(block.data()),
                                           static_cast<qsizetype>(block.size()));
  return Encoded{{MimeTypeForWriting(name)}, data};
}

bool MimeClipboardService::SetClipboardData(ClipboardFormat format,
                                            std::vector<std::uint8_t> block) {
  const std::optional<Encoded> encoded = Encode(format, block);
  if (!encoded) return false;
  if (!open_) {
    // A put outside any access period replaces the content on its own.
    auto content = std::make_unique<QMimeData>();
    Store(*content, *encoded);
    Publish(std::move(content));
    return true;
  }
  if (!building_) building_ = std::make_unique<QMimeData>();
  // Windows keeps both text formats, and a clipboard file saved there lists the 8-bit one,
  // which the system derived with "?" for what its code page lacks, after the Unicode one:
  // the one text of Linux clipboards stays the Unicode one.
  if (format == kFormatText && buildingHasUnicodeText_) return true;
  if (format == kFormatUnicodeText) buildingHasUnicodeText_ = true;
  Store(*building_, *encoded);
  return true;
}

void MimeClipboardService::MarkContentSecret() {
  if (open_ && building_) building_->setData(QString::fromLatin1(kSecretHintType), "secret");
}

bool MimeClipboardService::IsClipboardFormatAvailable(ClipboardFormat format) {
  if (format == 0) return false;
  const std::vector<ClipboardFormat> formats = AvailableFormats();
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int MimeClipboardService::CountClipboardFormats() {
  return static_cast<int>(AvailableFormats().size());
}

ClipboardFormat MimeClipboardService::EnumClipboardFormats(ClipboardFormat previous) {
  if (!open_) return 0;
  const std::vector<ClipboardFormat> formats = AvailableFormats();
  if (previous == 0) return formats.empty() ? 0 : formats.front();
  const auto at = std::find(formats.begin(), formats.end(), previous);
  if (at == formats.end() || std::next(at) == formats.end()) return 0;
  return *std::next(at);
}

std::string MimeClipboardService::GetClipboardFormatName(ClipboardFormat format) {
  return formats_.NameOf(format);
}

ClipboardFormat MimeClipboardService::RegisterClipboardFormat(std::string_view name) {
  return formats_.Register(name);
}

WindowHandle MimeClipboardService::SetClipboardViewer(WindowHandle viewer) {
  viewer_ = viewer;
  windows_.SendMessage(viewer, Message{MessageId::kDrawClipboard});
  // There is no chain, so no viewer comes after this one.
  return kNoWindow;
}

bool MimeClipboardService::ChangeClipboardChain(WindowHandle remove, WindowHandle next) {
  if (remove == viewer_) viewer_ = next;
  return true;
}

}  // namespace textmantle
