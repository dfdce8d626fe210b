#pragma once

#include <QByteArray>
#include <chrono>

namespace textmantle {

// The transfers of clipboard data through a pipe from or to another program, which may hang
// or go away: a side that moves nothing for the timeout ends the transfer.

// Everything until the writer closes its end; what came when it stalls for timeout.
QByteArray ReadAll(int fd, std::chrono::milliseconds timeout);
// False when the reader stalls for timeout or goes (SIGPIPE must be ignored).
bool WriteAll(int fd, const QByteArray& data, std::chrono::milliseconds timeout);

}  // namespace textmantle
