#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <string>
#include <thread>

namespace textmantle::test {

// Another client that owns the clipboard with one format, and refuses the first request for
// its data, as an owner does whose content changes at that very moment. It runs on a thread
// of its own with a connection of its own.
class RefusingClipboardOwner {
 public:
  RefusingClipboardOwner(std::string mimeType, std::string data);
  ~RefusingClipboardOwner();
  RefusingClipboardOwner(const RefusingClipboardOwner&) = delete;
  RefusingClipboardOwner& operator=(const RefusingClipboardOwner&) = delete;

  int DataRequests() const { return dataRequests_; }

 private:
  void Serve();
  void Answer(const xcb_selection_request_event_t& request);

  std::string data_;
  xcb_connection_t* connection_;
  xcb_window_t window_ = 0;
  xcb_atom_t clipboard_ = 0;
  xcb_atom_t targets_ = 0;
  xcb_atom_t type_ = 0;
  std::atomic<int> dataRequests_ = 0;
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

}  // namespace textmantle::test
