// e2e-clipboard-watch: prints "changed <nanoseconds>" with the monotonic clock (CLOCK_MONOTONIC,
// Python's time.monotonic_ns()) at each change of the clipboard's owner, as it hears of it,
// for timing what other clients do with the clipboard. Prints "watching" when it is ready.
#include <QClipboard>
#include <QGuiApplication>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, [](QClipboard::Mode mode) {
    if (mode != QClipboard::Clipboard) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::printf("changed %lld\n", static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
  });
  std::puts("watching");
  std::fflush(stdout);
  return application.exec();
}
