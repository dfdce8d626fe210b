// Until when a client may still paste the program's new content by the target list of an
// earlier one, and which clients have asked for the new content's targets.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "platform/x11/TargetsListWatch.h"

namespace textmantle {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

constexpr xcb_atom_t kClipboard = 300;
constexpr xcb_atom_t kTargets = 301;
constexpr xcb_atom_t kUtf8 = 302;
const QStringList kPlain = {"text/plain", "x-kde-passwordManagerHint"};
const QStringList kRich = {"text/plain", "text/rtf", "x-kde-passwordManagerHint"};
// A server that gives each client 21 bits of window ids.
constexpr std::uint32_t kResourceIdMask = 0x001FFFFF;

// Milliseconds since the epoch on the wall clock.
system_clock::time_point At(long long ms) {
  return system_clock::time_point(milliseconds(ms));
}

// Another client asks Qt's window for a target of a selection; returns whether the watch took
// the event away from Qt.
bool Ask(TargetsListWatch& watch, xcb_atom_t selection, xcb_atom_t target,
         xcb_window_t requestor = 0x00600004) {
  xcb_selection_request_event_t request{};
  request.response_type = XCB_SELECTION_REQUEST;
  request.requestor = requestor;
  request.selection = selection;
  request.target = target;
  return watch.nativeEventFilter("xcb_generic_event_t", &request, nullptr);
}

class TargetsListWatchTest : public ::testing::Test {
 protected:
  system_clock::time_point now_ = At(10'300);
  TargetsListWatch watch_{kClipboard, kTargets, kResourceIdMask, [this] { return now_; }};
};

TEST_F(TargetsListWatchTest, ANewContentWaitsOnlyForAListOfOtherFormatsReadWithinTwoSeconds) {
  struct Case {
    const char* what;
    long long askedAt;  // -1: nobody asked for the first content's targets
    QStringList first;
    QStringList second;
    long long publishedAt;
    std::optional<long long> until;
  };
  const Case cases[] = {
      {"nobody read the targets", -1, kRich, kPlain, 10'500, std::nullopt},
      {"the same formats in another order", 10'300, kRich,
       {"x-kde-passwordManagerHint", "text/rtf", "text/plain"}, 10'500, std::nullopt},
      {"rich, then plain", 10'300, kRich, kPlain, 10'500, 12'000},
      {"plain, then rich", 10'300, kPlain, kRich, 11'900, 12'000},
      {"the emptied clipboard, then a result", 10'300, {}, kPlain, 10'500, 12'000},
      {"a read that may end in the next second", 10'950, kRich, kPlain, 11'000, 13'000},
      {"a list that has run out", 10'300, kRich, kPlain, 12'000, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TargetsListWatch watch(kClipboard, kTargets, kResourceIdMask, [this] { return now_; });
    watch.Published(c.first);
    if (c.askedAt >= 0) {
      now_ = At(c.askedAt);
      Ask(watch, kClipboard, kTargets);
    }
    now_ = At(c.publishedAt);
    const auto until = watch.Published(c.second);
    ASSERT_EQ(until.has_value(), c.until.has_value());
    if (c.until) {
      EXPECT_EQ(*until, At(*c.until));
    }
  }
}

TEST_F(TargetsListWatchTest, OnlyTheClipboardsTargetsCountAndQtStillAnswersEveryRequest) {
  watch_.Published(kRich);
  EXPECT_FALSE(Ask(watch_, kClipboard, kUtf8));
  EXPECT_FALSE(Ask(watch_, XCB_ATOM_PRIMARY, kTargets));
  EXPECT_FALSE(watch_.Published(kPlain).has_value());

  EXPECT_FALSE(Ask(watch_, kClipboard, kTargets));
  EXPECT_TRUE(watch_.Published(kRich).has_value());
}

TEST_F(TargetsListWatchTest, TellsWhichClientsAskedForTheTargetsOfTheContentPublishedLast) {
  constexpr xcb_window_t kOwner = 0x00600004;  // the window that owned the clipboard
  watch_.Published(kPlain);
  Ask(watch_, kClipboard, kTargets, 0x00800001);
  Ask(watch_, XCB_ATOM_PRIMARY, kTargets, 0x0060009f);
  Ask(watch_, kClipboard, kUtf8, 0x0060009f);
  EXPECT_FALSE(watch_.AskedByClientOf(kOwner));

  // Another window of the same client.
  Ask(watch_, kClipboard, kTargets, 0x0060009f);
  EXPECT_TRUE(watch_.AskedByClientOf(kOwner));
  EXPECT_TRUE(watch_.AskedByClientOf(0x00800001));

  watch_.Published(kRich);
  EXPECT_FALSE(watch_.AskedByClientOf(kOwner));
  EXPECT_FALSE(watch_.AskedByClientOf(0x00800001));
}

}  // namespace
}  // namespace textmantle
