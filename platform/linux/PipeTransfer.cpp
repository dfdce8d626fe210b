/*
 * Moves bytes through a pipe by turns of poll and then read or write, so the timeout bounds each
 * wait for progress, not the whole transfer.
 */
#include "platform/linux/PipeTransfer.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace textmantle {

QByteArray ReadAll(int fd, std::chrono::milliseconds timeout) {
  QByteArray data;
  char buffer[65536];
  for (;;) {
    pollfd readable{fd, POLLIN, 0};
    // Starts anew on each pass: with 2 s, an owner that sends a piece every second is still read
    // to its end.
    if (poll(&readable, 1, static_cast<int>(timeout.count())) <= 0) break;
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    data.append(buffer, count);
  }
  return data;
}

bool WriteAll(int fd, const QByteArray& data, std::chrono::milliseconds timeout) {
  qsizetype written = 0;
  while (written < data.size()) {
    pollfd writable{fd, POLLOUT, 0};
    if (poll(&writable, 1, static_cast<int>(timeout.count())) <= 0) return false;
    const ssize_t count =
        write(fd, data.constData() + written, static_cast<std::size_t>(data.size() - written));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    // One write may take only part: of 100000 bytes, 65536 taken leave 34464 for the next pass.
    written += count;
  }
  return true;
}

}  // namespace textmantle
