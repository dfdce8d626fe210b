#pragma once

#include <string>

#include "platform/SessionMechanisms.h"

namespace textmantle {

// What `textmantle --diagnose` prints: the session, then one line for each job, naming the
// mechanism or saying that none is there, then what is missing and what the desktop refused.
std::string DiagnosisText(const SessionMechanisms& mechanisms);

// The same for the window's status bar, in one line.
std::string StatusLine(const SessionMechanisms& mechanisms);

}  // namespace textmantle
