#include "platform/linux/MimeClipboardService.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "platform/ClipboardBlocks.h"
#include "platform/linux/MimeClipboardFormats.h"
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

// Written where it stays: the text may be as large as the clipboard allows.
QByteArray LfUtf8OfUtf16Block(std::span<const std::uint8_t> block) {
  QByteArray bytes(static_cast<qsizetype>(LfUtf8SizeOfUtf16Block(block)), Qt::Uninitialized);
  WriteLfUtf8OfUtf16Block(block,
                          std::span<char>(bytes.data(), static_cast<std::size_t>(bytes.size())));
  return bytes;
}

}  // namespace

MimeClipboardService::MimeClipboardService(SystemClipboard& clipboard, WindowService& windows,
                                           std::function<const CodePage&()> codePage)
    : clipboard_(clipboard), windows_(windows), codePage_(std::move(codePage)) {
  // Changes by other clients and by the program itself alike.
  clipboard_.SetChangeHandler([this] {
    listing_.reset();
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
    readTimeout_ = kDefaultReadTimeout;
    ownerTimedOut_ = false;
    readLimit_ = kDefaultReadLimit;
    ownerHandedTooMuch_ = false;
    listing_.reset();
    building_.reset();
    buildingHasUnicodeText_ = false;
  }
  return true;
}

bool MimeClipboardService::CloseClipboard() {
  if (!open_) return false;
  open_ = false;
  ownerTimedOut_ = false;
  ownerHandedTooMuch_ = false;
  listing_.reset();
  if (building_) Publish(std::move(building_));
  return true;
}

bool MimeClipboardService::EmptyClipboard() {
  if (!open_) return false;
  building_ = std::make_unique<QMimeData>();
  buildingHasUnicodeText_ = false;
  listing_.reset();
  return true;
}

void MimeClipboardService::Publish(std::unique_ptr<QMimeData> content) {
  clipboard_.Publish(std::move(content));
}

const QMimeData* MimeClipboardService::Content() const {
  if (building_) return building_.get();
  return clipboard_.Content();
}

const MimeClipboardService::Listing& MimeClipboardService::CurrentListing() {
  // Outside an access period the content may change between two calls unseen.
  if (listing_ && open_) return *listing_;
  listing_ = Listing{};
  // An owner that did not answer is not asked again in this period.
  if (open_ && ownerTimedOut_) return *listing_;
  QStringList mimeTypes;
  SystemClipboard::OwnerFormats owner;
  if (!building_) {
    owner = clipboard_.FormatsFromOwner(std::chrono::steady_clock::now() +
                                        std::chrono::milliseconds(readTimeout_));
  }
  using Outcome = SystemClipboard::OwnerReply::Outcome;
  // Outside a period each listing tells of its own owner.
  ownerTimedOut_ = owner.outcome == Outcome::kTimedOut;
  if (ownerTimedOut_) return *listing_;
  if (owner.outcome == Outcome::kAnswered) {
    mimeTypes = std::move(owner.mimeTypes);
  } else {
    const QMimeData* content = Content();
    if (content == nullptr) return *listing_;
    mimeTypes = content->formats();
  }
  const OfferedFormats offered = ListOfferedFormats(mimeTypes);
  listing_->text = offered.text;
  if (offered.text) listing_->formats = {kFormatUnicodeText, kFormatText};
  for (const OfferedFormat& other : offered.others) {
    if (const ClipboardFormat format = formats_.Register(other.name)) {
      listing_->formats.push_back(format);
      listing_->mimeTypes.emplace(format, other.mimeType);
    }
  }
  return *listing_;
}

void MimeClipboardService::SetReadTimeout(std::uint32_t milliseconds) {
  if (open_) readTimeout_ = milliseconds;
}

void MimeClipboardService::SetReadLimit(std::uint64_t bytes) {
  if (open_) readLimit_ = bytes;
}

std::optional<QByteArray> MimeClipboardService::DataOf(ClipboardFormat format) {
  const Listing& listing = CurrentListing();
  const QMimeData* content = Content();
  if (content == nullptr) return std::nullopt;
  // Copied: the listing may go while a read below waits.
  QString mimeType;
  if (IsTextFormat(format)) {
    if (!listing.text) return std::nullopt;
  } else {
    const auto found = listing.mimeTypes.find(format);
    if (found == listing.mimeTypes.end()) return std::nullopt;
    mimeType = found->second;
  }
  if (!building_) {
    const SystemClipboard::OwnerReply reply = clipboard_.ReadFromOwner(
        IsTextFormat(format) ? QString::fromLatin1(kUtf8TextMimeType) : mimeType,
        std::chrono::steady_clock::now() + std::chrono::milliseconds(readTimeout_),
        static_cast<std::size_t>(std::min<std::uint64_t>(readLimit_, SIZE_MAX)));
    using Outcome = SystemClipboard::OwnerReply::Outcome;
    if (reply.outcome == Outcome::kTimedOut) {
      ownerTimedOut_ = true;
      return std::nullopt;
    }
    if (reply.outcome == Outcome::kTooLarge) {
      ownerHandedTooMuch_ = true;
      return std::nullopt;
    }
    if (reply.outcome == Outcome::kAnswered) return reply.data;
    // Refused: the owner is alive, so the content's own read, which knows every form of the
    // text, ends soon. A wait ran the event loop: the content is looked up anew.
    content = Content();
    if (content == nullptr) return std::nullopt;
  }
  return IsTextFormat(format) ? content->text().toUtf8() : content->data(mimeType);
}

std::optional<std::vector<std::uint8_t>> MimeClipboardService::GetClipboardData(
    ClipboardFormat format) {
  if (!open_ || ownerTimedOut_ || ownerHandedTooMuch_) return std::nullopt;
  std::optional<QByteArray> data = DataOf(format);
  // An owner that replaced the content between the listing and the read answers with
  // nothing; the new content is asked once more.
  if (data && data->isEmpty() && !ownerTimedOut_) data = DataOf(format);
  if (!data) return std::nullopt;
  if (IsTextFormat(format)) {
    // Whatever breaks the owner wrote (GTK offers CR LF in one target and LF in another), one
    // visible text reads as one text.
    std::vector<std::uint8_t> block = CrLfUtf16TextBlockOfUtf8(ViewOf(*data));
    if (format == kFormatUnicodeText) return block;
    return EightBitTextBlock(EightBitFormOfUtf16Block(block, codePage_()));
  }
  return std::vector<std::uint8_t>(data->begin(), data->end());
}

std::optional<std::u16string> MimeClipboardService::ReadSelectedText() {
  const QMimeData* selection = clipboard_.SelectionContent();
  if (selection == nullptr || !selection->hasText()) return std::nullopt;
  return WithCrLfLineBreaks<char16_t>(Utf8ToUtf16(ViewOf(selection->text().toUtf8())));
}

void MimeClipboardService::Store(QMimeData& content, const Encoded& encoded) {
  for (const QString& mimeType : encoded.mimeTypes) content.setData(mimeType, encoded.data);
}

std::optional<MimeClipboardService::Encoded> MimeClipboardService::Encode(
    ClipboardFormat format, const std::vector<std::uint8_t>& block) {
  if (IsTextFormat(format)) {
    // X11 clients take each CR as a line break of its own.
    if (format == kFormatUnicodeText) return Encoded{TextMimeTypes(), LfUtf8OfUtf16Block(block)};
    return Encoded{TextMimeTypes(), LfUtf8OfUtf16Block(CrLfUtf16TextBlockOfEightBit(
                                        EightBitBlockText(block), codePage_()))};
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
  listing_.reset();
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
  const std::vector<ClipboardFormat>& formats = AvailableFormats();
  return std::find(formats.begin(), formats.end(), format) != formats.end();
}

int MimeClipboardService::CountClipboardFormats() {
  return static_cast<int>(AvailableFormats().size());
}

ClipboardFormat MimeClipboardService::EnumClipboardFormats(ClipboardFormat previous) {
  if (!open_) return 0;
  const std::vector<ClipboardFormat>& formats = AvailableFormats();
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
