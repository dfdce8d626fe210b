/*
 * Checks the two texts made from a SessionMechanisms: the diagnosis with one fact per line, and
 * the single line for the status bar. Both are compared whole, so wording, line order and the
 * final newline all count.
 */
#include <gtest/gtest.h>

#include "app/qt/SessionReport.h"

namespace textmantle {
namespace {

TEST(SessionReport, NamesEachMechanism) {
  const SessionMechanisms x11{
      "X11 (display :1)", "X11 key grabs", "X11 XTest", "X11 CLIPBOARD selection", {}, {}};
  EXPECT_EQ(DiagnosisText(x11),
            "Session: X11 (display :1)\n"
            "Hotkeys: X11 key grabs\n"
            "Keystrokes: X11 XTest\n"
            "Clipboard: X11 CLIPBOARD selection\n");
  EXPECT_EQ(StatusLine(x11),
            "X11 (display :1): hotkeys by X11 key grabs, keystrokes by X11 XTest, clipboard by "
            "X11 CLIPBOARD selection");
}

TEST(SessionReport, SaysWhatIsMissingAndRefusedAndTheStatusBarShowsTheFirstProblem) {
  // The last two members are lists. Each entry gets a line of its own, the missing ones before the
  // refused ones.
  const SessionMechanisms lacking{"Wayland (wayland-1)",
                                  "",
                                  "",
                                  "",
                                  {"no data-control", "no keys"},
                                  {"the RemoteDesktop portal: not allowed"}};
  EXPECT_EQ(DiagnosisText(lacking),
            "Session: Wayland (wayland-1)\n"
            "Hotkeys: none\n"
            "Keystrokes: none\n"
            "Clipboard: none\n"
            "Missing: no data-control\n"
            "Missing: no keys\n"
            "Refused: the RemoteDesktop portal: not allowed\n");
  // The first missing entry replaces the summary of mechanisms; the other problems appear only in
  // the diagnosis.
  EXPECT_EQ(StatusLine(lacking), "no data-control");
}

}  // namespace
}  // namespace textmantle
