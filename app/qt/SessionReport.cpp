/*
 * Words the session's mechanisms in two forms, a report of several lines and a single status line;
 * both write an empty mechanism as "none".
 */
#include "app/qt/SessionReport.h"

namespace textmantle {
namespace {

constexpr char kNone[] = "none";

// Returns a reference, so the replacement is static: a local string would be gone after the
// return.
const std::string& OrNone(const std::string& mechanism) {
  static const std::string none = kNone;
  return mechanism.empty() ? none : mechanism;
}

}  // namespace

std::string DiagnosisText(const SessionMechanisms& mechanisms) {
  std::string text = "Session: " + mechanisms.session + "\n";
  text += "Hotkeys: " + OrNone(mechanisms.hotkeys) + "\n";
  text += "Keystrokes: " + OrNone(mechanisms.keystrokes) + "\n";
  text += "Clipboard: " + OrNone(mechanisms.clipboard) + "\n";
  for (const std::string& problem : mechanisms.problems) text += "Missing: " + problem + "\n";
  for (const std::string& refusal : mechanisms.refusals) text += "Refused: " + refusal + "\n";
  return text;
}

std::string StatusLine(const SessionMechanisms& mechanisms) {
  // The first problem takes the place of the whole summary; further problems and the refusals
  // appear only in DiagnosisText.
  if (!mechanisms.problems.empty()) return mechanisms.problems.front();
  return mechanisms.session + ": hotkeys by " + OrNone(mechanisms.hotkeys) + ", keystrokes by " +
         OrNone(mechanisms.keystrokes) + ", clipboard by " + OrNone(mechanisms.clipboard);
}

}  // namespace textmantle
