#include "platform/x11/TargetsListWatch.h"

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

}  // namespace

TargetsListWatch::TargetsListWatch(xcb_atom_t clipboard, xcb_atom_t targets, Clock now)
    : clipboard_(clipboard), targets_(targets), now_(std::move(now)) {}

bool TargetsListWatch::nativeEventFilter(const QByteArray& eventType, void* message,
                                         qintptr* /*result*/) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  if ((event->response_type & 0x7f) != XCB_SELECTION_REQUEST) return false;
  const auto* request = static_cast<const xcb_selection_request_event_t*>(message);
  if (request->selection == clipboard_ && request->target == targets_) {
    listed_ = current_;
    listedAt_ = now_();
  }
  return false;
}

std::optional<std::chrono::system_clock::time_point> TargetsListWatch::Published(
    QStringList formats) {
  formats.sort();
  current_ = formats;
  if (!listedAt_ || listed_ == current_) return std::nullopt;
  const auto stamp = std::chrono::floor<seconds>(*listedAt_ + kReadEndsWithin);
  const auto until = stamp + kListKeptFor;
  if (until <= now_()) return std::nullopt;
  return until;
}

}  // namespace textmantle
