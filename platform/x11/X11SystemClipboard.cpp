#include "platform/x11/X11SystemClipboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/x11/XcbQueries.h"

#include "platform/linux/MimeClipboardFormats.h"

namespace textmantle {
namespace {

// The target that holds the text as UTF-8, which every X11 client offering text answers.
constexpr char kUtf8TextTarget[] = "UTF8_STRING";

// The targets that hold the one text in one of X11's own encodings, which Qt reads as text/plain.
bool IsX11TextTarget(std::string_view target) {
  return target == kUtf8TextTarget || target == "STRING" || target == "TEXT";
}

// LibreOffice with GTK 3 marks its content with a target of its own (with its process id) and
// takes a change of the clipboard's owner for a loss only when the new owner's targets lack it.
constexpr std::string_view kLibreOfficeOwnTargetPrefix = "application/x-libreoffice-internal-id-";

bool LearnsLossFromNewOwnersTargets(const std::vector<std::string>& targets) {
  return std::any_of(targets.begin(), targets.end(), [](const std::string& target) {
    return target.starts_with(kLibreOfficeOwnTargetPrefix);
  });
}

// How long the previous owner may take to ask and to answer after losing the clipboard: a busy
// one is not waited for any longer.
constexpr std::chrono::milliseconds kPreviousOwnerGrace{300};

// Runs the event loop, so the content is served meanwhile, until done() or the deadline.
void RunEventsUntil(const std::function<bool()>& done,
                    std::chrono::steady_clock::time_point deadline) {
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  while (!done()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    wake.start(left);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

// Runs the event loop until the wall clock reaches the time, so the content is served meanwhile.
void WaitUntil(std::chrono::system_clock::time_point until) {
  RunEventsUntil([] { return false; },
                 std::chrono::steady_clock::now() + (until - std::chrono::system_clock::now()));
}

}  // namespace

X11SystemClipboard::X11SystemClipboard(xcb_connection_t* connection)
    : connection_(connection),
      clipboardAtom_(xcb::InternAtom(connection, "CLIPBOARD")),
      targetsWatch_(clipboardAtom_,
                    xcb::InternAtom(connection, "TARGETS"),
                    xcb_get_setup(connection)->resource_id_mask) {
  QCoreApplication::instance()->installNativeEventFilter(&targetsWatch_);
}

X11SystemClipboard::~X11SystemClipboard() {
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(&targetsWatch_);
  }
}

const QMimeData* X11SystemClipboard::Content() {
  return QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
}

void X11SystemClipboard::Publish(std::unique_ptr<QMimeData> content) {
  const QStringList formats = content->formats();
  const auto listMayBeHeld = targetsWatch_.Published(formats);
  // Qt tells of the change at once.
  if (formats.isEmpty()) {
    // Owned by none, so no client reads and keeps an empty list of targets.
    QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    return;
  }
  if (!reader_) reader_ = std::make_unique<SelectionReader>();
  const xcb_window_t previousOwner = QGuiApplication::clipboard()->ownsClipboard()
                                         ? xcb_window_t{XCB_WINDOW_NONE}
                                         : reader_->ClipboardOwner();
  QGuiApplication::clipboard()->setMimeData(content.release(), QClipboard::Clipboard);
  // A result is pasted next, most often into the application that owned the clipboard, and
  // that must know it lost it by then. One that learns it only from the new owner's targets
  // asks for them within milliseconds; the round trip then lets it handle the answer.
  const auto deadline = std::chrono::steady_clock::now() + kPreviousOwnerGrace;
  if (previousOwner != XCB_WINDOW_NONE && previousOwner == ownerAskingNewOwner_) {
    RunEventsUntil([&] { return targetsWatch_.AskedByClientOf(previousOwner); }, deadline);
  }
  reader_->WaitUntilServedBy(previousOwner, deadline);
  // A client still holding the targets of an earlier content would paste nothing of it.
  if (listMayBeHeld) WaitUntil(*listMayBeHeld);
}

void X11SystemClipboard::SetChangeHandler(std::function<void()> handler) {
  QObject::disconnect(QGuiApplication::clipboard(), nullptr, &signalContext_, nullptr);
  if (!handler) return;
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, &signalContext_,
                   std::move(handler));
}

bool X11SystemClipboard::OwnedByNone() {
  return xcb::SelectionOwner(connection_, clipboardAtom_) == XCB_WINDOW_NONE;
}

const QMimeData* X11SystemClipboard::SelectionContent() {
  return QGuiApplication::clipboard()->mimeData(QClipboard::Selection);
}

SystemClipboard::OwnerReply X11SystemClipboard::ReadFromOwner(
    const QString& mimeType, std::chrono::steady_clock::time_point deadline, std::size_t maxBytes) {
  // The program's own content is in Qt's hands: no owner to wait for.
  if (QGuiApplication::clipboard()->ownsClipboard()) return {};
  const std::string target = mimeType == QLatin1String(kUtf8TextMimeType)
                                 ? std::string(kUtf8TextTarget)
                                 : mimeType.toStdString();
  SelectionReader::Reply reply = Reader().Read(target, deadline, maxBytes);
  switch (reply.outcome) {
    case SelectionReader::Outcome::kAnswered:
      return {OwnerReply::Outcome::kAnswered,
              QByteArray(reply.data.data(), static_cast<qsizetype>(reply.data.size()))};
    case SelectionReader::Outcome::kTimedOut:
      return {OwnerReply::Outcome::kTimedOut, {}};
    case SelectionReader::Outcome::kTooLarge:
      return {OwnerReply::Outcome::kTooLarge, {}};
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
    case SelectionReader::Outcome::kTooLarge:
      // A hostile list offers nothing; Qt's own read of it would take it whole.
      return {OwnerReply::Outcome::kAnswered, {}};
  }
  ownerAskingNewOwner_ = LearnsLossFromNewOwnersTargets(targets.names)
                            ? Reader().ClipboardOwner()
                            : xcb_window_t{XCB_WINDOW_NONE};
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
