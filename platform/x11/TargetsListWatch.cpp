#include "platform/x11/TargetsListWatch.h"

#include <algorithm>
#include <utility>

namespace textmantle {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// The client stamps its list with the second in which its read ended, a little after the
// request reached the program; it takes the list as current while fewer than two seconds lie
// between that stamp and the clock.
constexpr milliseconds kReadEndsWithin{200};
constexpr seconds kListKeptFor{2};

// The clients asking for one content's targets are a few; the record stays small whatever
// others do.
constexpr std::size_t kClientsRemembered = 16;

}  // namespace

TargetsListWatch::TargetsListWatch(xcb_atom_t clipboard, xcb_atom_t targets,
                                   std::uint32_t resourceIdMask, Clock now)
    : clipboard_(clipboard), targets_(targets), clientMask_(~resourceIdMask), now_(std::move(now)) {}

bool TargetsListWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                         qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) return false;
  const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
  if (request->selection == clipboard_ && request->target == targets_) {
    listed_ = current_;
    listedAt_ = now_();
    const std::uint32_t client = request->requestor & clientMask_;
    if (askedBy_.size() < kClientsRemembered &&
        std::find(askedBy_.begin(), askedBy_.end(), client) == askedBy_.end()) {
      askedBy_.push_back(client);
    }
  }
  return false;
}

std::optional<std::chrono::system_clock::time_point> TargetsListWatch::Published(
    QStringList formats) {
  formats.sort();
  current_ = formats;
  askedBy_.clear();
  if (!listedAt_ || listed_ == current_) return std::nullopt;
  const auto stamp = std::chrono::floor<seconds>(*listedAt_ + kReadEndsWithin);
  const auto until = stamp + kListKeptFor;
  if (until <= now_()) return std::nullopt;
  return until;
}

bool TargetsListWatch::AskedByClientOf(xcb_window_t window) const {
  return std::find(askedBy_.begin(), askedBy_.end(), window & clientMask_) != askedBy_.end();
}

}  // namespace textmantle
