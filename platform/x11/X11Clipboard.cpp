#include "platform/x11/X11Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>

#include "platform/ClipboardBlocks.h"
#include "platform/x11/X11ClipboardFormats.h"
#include "text/AsciiCase.h"
#include "text/EightBitText.h"
#include "text/LineBreaks.h"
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

X11ClipboardService::X11ClipboardService(WindowService& windows,
                                         std::function<const CodePage&()> codePage)
    : windows_(windows), codePage_(std::move(codePage)) {
  // Changes by other clients and by the program itself alike.
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &signalContext_, [this] {
    if (viewer_ != kNoWindow) {
      windows_.SendMessage(viewer_, Message{MessageId::kDrawClipboard});
    }
  });
}

X11ClipboardService::~X11ClipboardService() = default;

bool X11ClipboardService::OpenClipboard(WindowHandle) {
  if (!open_) {
    open_ = true;
    building_.reset();
    buildingHasUnicodeText_ = false;
  }
  return true;
}

bool X11ClipboardService::CloseClipboard() {
  if (!open_) return false;
  open_ = false;
  if (building_) Publish(std::move(building_));
  return true;
}

bool X11ClipboardService::EmptyClipboard() {
  if (!open_) return false;
  building_ = std::make_unique<QMimeData>();
  buildingHasUnicodeText_ = false;
  return true;
}

void X11ClipboardService::Publish(std::unique_ptr<QMimeData> content) {
  // The clipboard takes the content over; Qt tells of the change at once.
  QGuiApplication::clipboard()->setMimeData(content.release(), QClipboard::Clipboard);
}

const QMimeData* X11ClipboardService::Content() const {
  if (building_) return building_.get();
  return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

std::vector<ClipboardFormat> X11ClipboardService::AvailableFormats() {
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

std::optional<QByteArray> X11ClipboardService::DataOf(ClipboardFormat format) {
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

std::optional<std::vector<std::uint8_t>> X11ClipboardService::GetClipboardData(
    ClipboardFormat format) {
  if (!open_) return std::nullopt;
  std::optional<QByteArray> data = DataOf(format);
  // An owner that replaced the content between the listing and the read answers with
  // nothing; the new content is asked once more.
  if (data && data->isEmpty()) data = DataOf(format);
  if (!data) return std::nullopt;
  if (IsTextFormat(format)) {
    // Whatever breaks the owner wrote (GTK offers CR LF in one target and LF in another), one
    // visible text reads as one text.
    const std::u16string text = WithCrLfLineBreaks<char16_t>(Utf8ToUtf16(ViewOf(*data)));
    if (format == kFormatUnicodeText) return Utf16TextBlock(text);
    return EightBitTextBlock(ToEightBit(text, codePage_()));
  }
  return std::vector<std::uint8_t>(data->begin(), data->end());
}

std::optional<std::u16string> X11ClipboardService::ReadSelectedText() {
  const QMimeData* selection = QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
  if (selection == nullptr || !selection->hasText()) return std::nullopt;
  return WithCrLfLineBreaks<char16_t>(Utf8ToUtf16(ViewOf(selection->text().toUtf8())));
}

void X11ClipboardService::Store(QMimeData& content, const Encoded& encoded) {
  for (const QString& mimeType : encoded.mimeTypes) content.setData(mimeType, encoded.data);
}

std::optional<X11ClipboardService::Encoded> X11ClipboardService::Encode(
    ClipboardFormat format, const std::vector<std::uint8_t>& block) {
  if (IsTextFormat(format)) {
    const std::u16string text = format == kFormatUnicodeText
                                    ? Utf16BlockText(block)
                                    : FromEightBit(EightBitBlockText(block), codePage_());
    // X11 clients take each CR as a line break of its own.
    return Encoded{TextMimeTypes(), BytesOf(Utf16ToUtf8(WithLfLineBreaks<char16_t>(text)))};
  }
  // Predefined formats other than the text have no MIME type.
  const std::string name = formats_.NameOf(format);
  if (name.empty()) return std::nullopt;
  // Rich text is 8-bit text: X11 clients take it without the terminating zero.
  const QByteArray data = EqualsIgnoringAsciiCase(name, kRichTextFormatName)
                              ? BytesOf(EightBitBlockText(block))
                              : QByteArray(reinterpret_cast<const char*>(block.data()),
                                           static_cast<qsizetype>(block.size()));
  return Encoded{{MimeTypeForWriting(name)}, data};
}

bool X11ClipboardService::SetClipboardData(ClipboardFormat format,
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
  // the one text of X11 stays the Unicode one.
  if (format == kFormatText && buildingHasUnicodeText_) return true;
  if (format == kFormatUnicodeText) buildingHasUnicodeText_ = true;
  Store(*building_, *encoded);
  return true;
}

void X11ClipboardService::MarkContentSecret() {
  if (open_ && building_) building_->setData(QString::fromLatin1(kSecretHintType), "secret");
}

bool X11ClipboardService::IsClipboardFormatAvailable(ClipboardFormat format) {
  if (format == 0) return false;
  const std::vector<ClipboardFormat> formats = AvailableFormats();
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int X11ClipboardService::CountClipboardFormats() {
  return static_cast<int>(AvailableFormats().size());
}

ClipboardFormat X11ClipboardService::EnumClipboardFormats(ClipboardFormat previous) {
  if (!open_) return 0;
  const std::vector<ClipboardFormat> formats = AvailableFormats();
  if (previous == 0) return formats.empty() ? 0 : formats.front();
  const auto at = std::find(formats.begin(), formats.end(), previous);
  if (at == formats.end() || std::next(at) == formats.end()) return 0;
  return *std::next(at);
}

std::string X11ClipboardService::GetClipboardFormatName(ClipboardFormat format) {
  return formats_.NameOf(format);
}

ClipboardFormat X11ClipboardService::RegisterClipboardFormat(std::string_view name) {
  return formats_.Register(name);
}

WindowHandle X11ClipboardService::SetClipboardViewer(WindowHandle viewer) {
  viewer_ = viewer;
  windows_.SendMessage(viewer, Message{MessageId::kDrawClipboard});
  // There is no chain, so no viewer comes after this one.
  return kNoWindow;
}

bool X11ClipboardService::ChangeClipboardChain(WindowHandle remove, WindowHandle next) {
  if (remove == viewer_) viewer_ = next;
  return true;
}

}  // namespace textmantle
