#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace textmantle {

// Reads the CLIPBOARD selection of another client through a connection of its own, waiting no
// longer than it is told. Qt's own reads wait for the owner in a loop that handles no events,
// for five seconds each; this wait runs Qt's event loop, so the program's windows stay alive.
class SelectionReader {
 public:
  enum class Outcome { kAnswered, kRefused, kTimedOut, kTooLarge };
  struct Reply {
    Outcome outcome = Outcome::kRefused;
    // With kTooLarge, the first maxBytes of it.
    std::vector<char> data;
  };

  SelectionReader();
  ~SelectionReader();
  SelectionReader(const SelectionReader&) = delete;
  SelectionReader& operator=(const SelectionReader&) = delete;

  // The clipboard's data under the target (an atom name), as its owner hands it over, also in
  // increments; kTimedOut when the owner has not finished by the deadline, kTooLarge as soon as
  // it hands over more than maxBytes, so that no owner decides how much memory a read takes.
  Reply Read(std::string_view target, std::chrono::steady_clock::time_point deadline,
             std::size_t maxBytes);

  struct Targets {
    Outcome outcome = Outcome::kRefused;
    std::vector<std::string> names;
  };
  // No application offers more targets than this; an owner that lists more is hostile.
  static constexpr std::size_t kMaxTargets = 4096;
  // The names of the targets the clipboard's owner offers, in its order, asked as Read asks
  // (kTooLarge for more than kMaxTargets); their names are asked of the server within the same
  // deadline.
  Targets ReadTargets(std::chrono::steady_clock::time_point deadline);

  // The window that owns the CLIPBOARD; XCB_WINDOW_NONE when none does.
  xcb_window_t ClipboardOwner();
  // Waits until the client of the window, when it owns the PRIMARY selection too, has answered
  // a request sent now, so it has handled every event it got before; no longer than deadline.
  // A client that still thinks it owns the CLIPBOARD pastes its own copy.
  void WaitUntilServedBy(xcb_window_t window, std::chrono::steady_clock::time_point deadline);

 private:
  // The next event of the connection that matches, handling Qt's events while waiting;
  // nullptr at the deadline or when the connection broke.
  template <typename Matches>
  xcb_generic_event_t* WaitForEvent(Matches matches,
                                    std::chrono::steady_clock::time_point deadline);
  struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    std::vector<char> bytes;
    // More bytes than were asked for were there.
    bool cut = false;
  };
  // Takes the property off the window: its type and at most maxBytes of it.
  std::optional<Property> TakeProperty(std::size_t maxBytes);
  // A new window in place of the reader's window: an owner still writing the increments of an
  // abandoned transfer then writes to a window that is gone, never into the next read.
  void ReplaceWindow();

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  xcb_window_t window_ = XCB_WINDOW_NONE;
  xcb_atom_t clipboard_ = XCB_ATOM_NONE;
  xcb_atom_t property_ = XCB_ATOM_NONE;
  xcb_atom_t incr_ = XCB_ATOM_NONE;
  // X11 never deletes an atom: a name once asked stays true, and owners offer the same ones
  // again and again.
  std::unordered_map<xcb_atom_t, std::string> atomNames_;
};

}  // namespace textmantle
