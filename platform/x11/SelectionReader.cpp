#include "platform/x11/SelectionReader.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/x11/XcbQueries.h"
#include "platform/x11/XcbReply.h"

namespace textmantle {
namespace {

using Clock = std::chrono::steady_clock;

// Where the owner puts what it hands over, on the reader's own window.
constexpr std::string_view kPropertyName = "TEXTMANTLE_SELECTION";
// The room an incremental transfer gets at its start, at most: a limit above it is reached by
// doubling.
constexpr std::size_t kRoomSetAside = std::size_t{256} << 20;

}  // namespace

SelectionReader::SelectionReader() : connection_(xcb_connect(nullptr, nullptr)) {
  if (xcb_connection_has_error(connection_) != 0) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  root_ = screen->root;
  ReplaceWindow();
  clipboard_ = xcb::InternAtom(connection_, "CLIPBOARD");
  property_ = xcb::InternAtom(connection_, kPropertyName);
  incr_ = xcb::InternAtom(connection_, "INCR");
}

void SelectionReader::ReplaceWindow() {
  if (window_ != XCB_WINDOW_NONE) xcb_destroy_window(connection_, window_);
  window_ = xcb_generate_id(connection_);
  // Property changes announce each increment of a large transfer.
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  xcb_flush(connection_);
}

SelectionReader::~SelectionReader() {
  xcb_disconnect(connection_);
}

template <typename Matches>
xcb_generic_event_t* SelectionReader::WaitForEvent(Matches matches, Clock::time_point deadline) {
  QSocketNotifier notifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
  QEventLoop loop;
  QObject::connect(&notifier, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  for (;;) {
    // Everything already read from the socket first: the notifier only tells of new bytes.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if (matches(*event)) return event;
      std::free(event);
    }
    if (xcb_connection_has_error(connection_) != 0) return nullptr;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return nullptr;
    timer.start(static_cast<int>(left.count()));
    loop.exec();
  }
}

std::optional<SelectionReader::Property> SelectionReader::TakeProperty(std::size_t maxBytes) {
  // Asked in 32-bit units, one more than fits: what comes beyond maxBytes tells it was cut.
  const auto units =
      static_cast<std::uint32_t>(std::min<std::size_t>(maxBytes / 4 + 1, UINT32_MAX / 4));
  const auto cookie =
      xcb_get_property(connection_, 1, window_, property_, XCB_GET_PROPERTY_TYPE_ANY, 0, units);
  const XcbReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection_, cookie, nullptr));
  if (!reply) return std::nullopt;
  const auto* bytes = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
  const std::size_t kept = std::min(length, maxBytes);
  return Property{reply->type, std::vector<char>(bytes, bytes + kept),
                  length > maxBytes || reply->bytes_after > 0};
}

xcb_window_t SelectionReader::ClipboardOwner() {
  if (window_ == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
  const XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
  return reply ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
}

void SelectionReader::WaitUntilServedBy(xcb_window_t window, Clock::time_point deadline) {
  if (window_ == XCB_WINDOW_NONE || window == XCB_WINDOW_NONE) return;
  const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, XCB_ATOM_PRIMARY), nullptr));
  if (!owner || owner->owner != window) return;
  xcb_convert_selection(connection_, window_, XCB_ATOM_PRIMARY,
                        xcb::InternAtom(connection_, "TARGETS"), property_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
  const XcbReply<xcb_generic_event_t> notify(WaitForEvent(
      [](const xcb_generic_event_t& event) {
        return (event.response_type & 0x7F) == XCB_SELECTION_NOTIFY;
      },
      deadline));
  xcb_delete_property(connection_, window_, property_);
  xcb_flush(connection_);
}

SelectionReader::Reply SelectionReader::Read(std::string_view target, Clock::time_point deadline,
                                             std::size_t maxBytes) {
  if (window_ == XCB_WINDOW_NONE) return {};
  const xcb_atom_t targetAtom = xcb::InternAtom(connection_, target);
  xcb_delete_property(connection_, window_, property_);
  xcb_convert_selection(connection_, window_, clipboard_, targetAtom, property_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
  const XcbReply<xcb_generic_event_t> notify(WaitForEvent(
      [this](const xcb_generic_event_t& event) {
        return (event.response_type & 0x7F) == XCB_SELECTION_NOTIFY &&
               reinterpret_cast<const xcb_selection_notify_event_t&>(event).requestor == window_;
      },
      deadline));
  if (!notify) {
    ReplaceWindow();
    return {Outcome::kTimedOut, {}};
  }
  if (reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get())->property ==
      XCB_ATOM_NONE) {
    return {Outcome::kRefused, {}};
  }
  auto first = TakeProperty(maxBytes);
  if (!first) return {Outcome::kRefused, {}};
  if (first->type != incr_) {
    // A property taken only in part stays on the window; the next read deletes it.
    return {first->cut ? Outcome::kTooLarge : Outcome::kAnswered, std::move(first->bytes)};
  }

  // An increment at a time: taking the property (with delete) asks for the next, an empty one
  // ends the transfer.
  xcb_flush(connection_);
  Reply reply{Outcome::kAnswered, {}};
  // The owner announces at least the whole size: one too large for the limit is not waited
  // for. The room is set aside at once, as address space only: growing by copies would hold
  // the text one and a half times.
  std::uint32_t announced = 0;
  if (first->bytes.size() >= sizeof(announced)) {
    std::memcpy(&announced, first->bytes.data(), sizeof(announced));
  }
  if (announced > maxBytes) {
    ReplaceWindow();
    return {Outcome::kTooLarge, {}};
  }
  reply.data.reserve(std::min(maxBytes, std::max<std::size_t>(announced, kRoomSetAside)));
  for (;;) {
    const XcbReply<xcb_generic_event_t> changed(WaitForEvent(
        [this](const xcb_generic_event_t& event) {
          if ((event.response_type & 0x7F) != XCB_PROPERTY_NOTIFY) return false;
          const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
          return property.window == window_ && property.atom == property_ &&
                 property.state == XCB_PROPERTY_NEW_VALUE;
        },
        deadline));
    if (!changed) {
      ReplaceWindow();
      return {Outcome::kTimedOut, {}};
    }
    auto part = TakeProperty(maxBytes - reply.data.size());
    xcb_flush(connection_);
    if (!part) return {Outcome::kRefused, {}};
    if (part->bytes.empty() && !part->cut) return reply;
    if (reply.data.size() + part->bytes.size() > reply.data.capacity()) {
      reply.data.reserve(std::min(
          maxBytes, std::max(2 * reply.data.capacity(), reply.data.size() + part->bytes.size())));
    }
    reply.data.insert(reply.data.end(), part->bytes.begin(), part->bytes.end());
    if (part->cut) {
      ReplaceWindow();
      reply.outcome = Outcome::kTooLarge;
      return reply;
    }
  }
}

SelectionReader::Targets SelectionReader::ReadTargets(Clock::time_point deadline) {
  const Reply reply = Read("TARGETS", deadline, kMaxTargets * sizeof(xcb_atom_t));
  if (reply.outcome != Outcome::kAnswered) return {reply.outcome, {}};
  std::vector<xcb_atom_t> atoms(reply.data.size() / sizeof(xcb_atom_t));
  // An empty list has no bytes to copy, and memcpy takes no null pointer even for none.
  if (!atoms.empty()) {
    std::memcpy(atoms.data(), reply.data.data(), atoms.size() * sizeof(xcb_atom_t));
  }
  std::vector<xcb_atom_t> unknown;
  for (const xcb_atom_t atom : atoms) {
    if (atom != XCB_ATOM_NONE && !atomNames_.contains(atom)) unknown.push_back(atom);
  }
  // Asked once each, however often a list repeats an id.
  std::sort(unknown.begin(), unknown.end());
  unknown.erase(std::unique(unknown.begin(), unknown.end()), unknown.end());
  const std::optional<std::vector<std::string>> names =
      xcb::AtomNames(connection_, unknown, deadline);
  if (!names) return {Outcome::kTimedOut, {}};
  for (std::size_t i = 0; i < unknown.size(); ++i) {
    // An id the server does not know (yet) names nothing.
    if (!(*names)[i].empty()) atomNames_.emplace(unknown[i], (*names)[i]);
  }
  Targets targets{Outcome::kAnswered, {}};
  for (const xcb_atom_t atom : atoms) {
    const auto name = atomNames_.find(atom);
    if (name != atomNames_.end()) targets.names.push_back(name->second);
  }
  return targets;
}

}  // namespace textmantle
