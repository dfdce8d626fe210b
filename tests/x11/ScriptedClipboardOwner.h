#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace textmantle::test {

// Another client that owns the clipboard with the given formats (MIME type, data) and answers
// requests for their data as told. It runs on a thread of its own with a connection of its own.
class ScriptedClipboardOwner {
 public:
  enum class Answer {
    kAtOnce,
    // Refuses the first request for data, as an owner does whose content changes at that very
    // moment.
    kAfterOneRefusal,
    // Lists its formats but never answers a request for their data, as an owner that hangs.
    kNever,
    // Answers no request at all, not even for the list of its formats.
    kNothing,
  };

  enum class LossNotice {
    // Takes the X server's word that another client took the clipboard.
    kAtOnce,
    // Learns that it lost the clipboard only from the new owner's list of targets, which it
    // asks for a moment after, as LibreOffice with GTK 3 does. It owns the primary selection
    // with the same window, as GTK applications do.
    kFromNewOwnersTargets,
  };

  ScriptedClipboardOwner(std::vector<std::pair<std::string, std::string>> formats, Answer answer,
                         LossNotice lossNotice = LossNotice::kAtOnce);
  ~ScriptedClipboardOwner();
  ScriptedClipboardOwner(const ScriptedClipboardOwner&) = delete;
  ScriptedClipboardOwner& operator=(const ScriptedClipboardOwner&) = delete;

  int DataRequests() const { return dataRequests_; }
  // Requests for the list of formats and for data alike.
  int Requests() const { return requests_; }
  // Whether it has learned that it no longer owns the clipboard.
  bool KnowsItLost() const { return knowsItLost_; }

 private:
  void Serve();
  void Respond(const xcb_selection_request_event_t& request);
  void Handle(const xcb_generic_event_t& event);

  std::vector<std::pair<xcb_atom_t, std::string>> formats_;
  Answer answer_;
  LossNotice lossNotice_;
  xcb_connection_t* connection_;
  xcb_window_t window_ = 0;
  xcb_atom_t clipboard_ = 0;
  xcb_atom_t targets_ = 0;
  std::atomic<int> dataRequests_ = 0;
  std::atomic<int> requests_ = 0;
  std::atomic<bool> knowsItLost_ = false;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

}  // namespace textmantle::test
