/*
 * Plays a foreign clipboard owner whose answers and timing a test can choose. The constructor
 * connects, interns the atoms, takes the selection and then starts a thread; from there on that
 * thread alone uses the connection, until the destructor has joined it. Serve polls for events,
 * Handle sorts them, and Respond answers selection requests from formats_. The test's thread
 * follows the progress through atomic counters and a flag.
 */
#include "tests/x11/ScriptedClipboardOwner.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace textmantle::test {
namespace {

xcb_atom_t Intern(xcb_connection_t* connection, const std::string& name) {
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(
          connection,
          xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.c_str()),
          nullptr),
      &std::free);
  if (!reply) throw std::runtime_error("cannot intern " + name);
  return reply->atom;
}

}  // namespace

ScriptedClipboardOwner::ScriptedClipboardOwner(
    std::vector<std::pair<std::string, std::string>> formats, Answer answer, LossNotice lossNotice)
    : answer_(answer), lossNotice_(lossNotice), connection_(xcb_connect(nullptr, nullptr)) {
  if (xcb_connection_has_error(connection_) != 0) {
    xcb_disconnect(connection_);
    throw std::runtime_error("cannot connect to the X server");
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
  window_ = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  clipboard_ = Intern(connection_, "CLIPBOARD");
  targets_ = Intern(connection_, "TARGETS");
  // formats_ is complete before the window takes the selection and before the thread starts, so
  // reading it there needs no lock.
  for (auto& [mimeType, data] : formats) {
    formats_.emplace_back(Intern(connection_, mimeType), std::move(data));
  }
  xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
  if (lossNotice_ == LossNotice::kFromNewOwnersTargets) {
    xcb_set_selection_owner(connection_, window_, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
  }
  xcb_flush(connection_);
  thread_ = std::thread([this] { Serve(); });
}

ScriptedClipboardOwner::~ScriptedClipboardOwner() {
  stop_ = true;
  thread_.join();
  xcb_disconnect(connection_);
}

void ScriptedClipboardOwner::Serve() {
  while (!stop_) {
    const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> event(
        xcb_poll_for_event(connection_), &std::free);
    if (!event) {
      // Polling instead of waiting for an event lets the loop notice stop_ within about 2 ms even
      // when no client sends anything.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    Handle(*event);
  }
}

void ScriptedClipboardOwner::Handle(const xcb_generic_event_t& event) {
  // The top bit marks events sent by another client, as a SelectionNotify is: 31 arrives as 159,
  // and the mask gives 31 again.
  switch (event.response_type & 0x7F) {
    case XCB_SELECTION_REQUEST:
      Respond(reinterpret_cast<const xcb_selection_request_event_t&>(event));
      break;
    case XCB_SELECTION_CLEAR:
      if (reinterpret_cast<const xcb_selection_clear_event_t&>(event).selection != clipboard_) {
        break;
      }
      if (lossNotice_ == LossNotice::kAtOnce) {
        knowsItLost_ = true;
        break;
      }
      // Busy for a moment, then it asks who owns what.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      xcb_convert_selection(connection_, window_, clipboard_, targets_, targets_,
                            XCB_CURRENT_TIME);
      xcb_flush(connection_);
      break;
    case XCB_SELECTION_NOTIFY:
      // Any reply to the question for the targets counts, a refusal too, as the property is not
      // looked at.
      if (reinterpret_cast<const xcb_selection_notify_event_t&>(event).target == targets_) {
        knowsItLost_ = true;
      }
      break;
    default:
      break;
  }
}

void ScriptedClipboardOwner::Respond(const xcb_selection_request_event_t& request) {
  ++requests_;
  if (answer_ == Answer::kNothing) return;
  xcb_selection_notify_event_t notify{};
  notify.response_type = XCB_SELECTION_NOTIFY;
  notify.time = request.time;
  notify.requestor = request.requestor;
  notify.selection = request.selection;
  notify.target = request.target;
  notify.property = XCB_ATOM_NONE;  // refused
  const auto format = std::find_if(formats_.begin(), formats_.end(), [&](const auto& offered) {
    return offered.first == request.target;
  });
  if (request.target == targets_) {
    std::vector<xcb_atom_t> targets = {targets_};
    for (const auto& offered : formats_) targets.push_back(offered.first);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                        XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(targets.size()),
                        targets.data());
    notify.property = request.property;
  } else if (format != formats_.end()) {
    ++dataRequests_;
    if (answer_ == Answer::kNever) return;
    // The count covers all formats together. With kAfterOneRefusal only the first data request of
    // the owner's life gets a notify without a property; the second, for whichever format, gets
    // its data.
    if (answer_ == Answer::kAtOnce || dataRequests_ > 1) {
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request.requestor, request.property,
                          format->first, 8, static_cast<std::uint32_t>(format->second.size()),
                          format->second.data());
      notify.property = request.property;
    }
  }
  // The notify goes out after the property is written, as the requestor reads the property when
  // the notify arrives. With an empty event mask the server delivers it to the client that created
  // the requestor window.
  xcb_send_event(connection_, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&notify));
  xcb_flush(connection_);
}

}  // namespace textmantle::test
