#include "platform/x11/X11SystemClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/linux/MimeClipboardFormats.h"

namespace textmantle {
namespace {

// The target that holds the text as UTF-8, which every X11 client offering text answers.
constexpr char kUtf8TextTarget[] = "UTF8_STRING";

// The targets that hold the one text in one of X11's own encodings, which Qt reads as text/plain.
bool IsX11TextTarget(std::string_view target) {
  return target == kUtf8TextTarget || target == "STRING" || target == "TEXT";
}

}  // namespace

const QMimeData* X11SystemClipboard::Content() {
  return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

void X11SystemClipboard::Publish(std::unique_ptr<QMimeData> content) {
  // The clipboard takes the content over; Qt tells of the change at once.
  QGuiApplication::clipboard()->setMimeData(content.release(), QClipboard::Clipboard);
}

void X11SystemClipboard::SetChangeHandler(std::function<void()> handler) {
  QObject::disconnect(QGuiApplication::clipboard(), nullptr, &signalContext_, nullptr);
  if (!handler) return;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &signalContext_,
                   std::move(handler));
}

const QMimeData* X11SystemClipboard::SelectionContent() {
  return QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
}

SystemClipboard::OwnerReply X11SystemClipboard::ReadFromOwner(
    const QString& mimeType, std::chrono::steady_clock::time_point deadline) {
  // The program's own content is in Qt's hands: no owner to wait for.
  if (QGuiApplication::clipboard()->ownsClipboard()) return {};
  const std::string target = mimeType == QLatin1String(kUtf8TextMimeType)
                                 ? std::string(kUtf8TextTarget)
                                 : mimeType.toStdString();
  SelectionReader::Reply reply = Reader().Read(target, deadline);
  switch (reply.outcome) {
    case SelectionReader::Outcome::kAnswered:
      return {OwnerReply::Outcome::kAnswered,
              QByteArray(reply.data.data(), static_cast<qsizetype>(reply.data.size()))};
    case SelectionReader::Outcome::kTimedOut:
      return {OwnerReply::Outcome::kTimedOut, {}};
    case SelectionReader::Outcome::kRefused:
      break;
  }
  return {};
}

SystemClipboard::OwnerFormats X11SystemClipboard::FormatsFromOwner(
    std::chrono::steady_clock::time_point deadline) {
  if (QGuiApplication::clipboard()->ownsClipboard()) return {};
  const SelectionReader::Targets targets = Reader().ReadTargets(deadline);
  switch (targets.outcome) {
    case SelectionReader::Outcome::kAnswered:
      break;
    case SelectionReader::Outcome::kTimedOut:
      return {OwnerReply::Outcome::kTimedOut, {}};
    case SelectionReader::Outcome::kRefused:
      return {};
  }
  OwnerFormats formats{OwnerReply::Outcome::kAnswered, {}};
  bool text = false;
  for (const std::string& target : targets.names) {
    if (!IsX11TextTarget(target)) {
      formats.mimeTypes.push_back(QString::fromStdString(target));
    } else if (!text) {
      text = true;
      formats.mimeTypes.push_back(TextMimeTypes().front());
    }
  }
  return formats;
}

SelectionReader& X11SystemClipboard::Reader() {
  if (!reader_) reader_ = std::make_unique<SelectionReader>();
  return *reader_;
}

}  // namespace textmantle
