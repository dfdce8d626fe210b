// e2e-clipboard-source [--on-copy] TYPE=FILE...: another application's clipboard content in
// several formats at once, each MIME type with the bytes of its file.
//
// Without --on-copy it puts them on the clipboard at once, prints "offered" and serves them
// until another client takes the clipboard. With --on-copy it shows a window titled
// "Clipboard source" that puts them on the clipboard when Ctrl+C reaches it, as an
// application copies its selection, and prints "copied" each time.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QRasterWindow>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

using Formats = std::vector<std::pair<QString, QByteArray>>;

void Offer(const Formats& formats) {
  auto* content = new QMimeData;
  for (const auto& [type, data] : formats) content->setData(type, data);
  QGuiApplication::clipboard()->setMimeData(content);
}

void Say(const char* word) {
  std::puts(word);
  std::fflush(stdout);
}

class SourceWindow : public QRasterWindow {
 public:
  explicit SourceWindow(Formats formats) : formats_(std::move(formats)) {
    setTitle(QStringLiteral("Clipboard source"));
    resize(320, 120);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter(this).fillRect(QRect(QPoint(), size()), Qt::white);
  }
  void keyPressEvent(QKeyEvent* event) override {
    if (!event->matches(QKeySequence::Copy)) return;
    Offer(formats_);
    Say("copied");
  }

 private:
  Formats formats_;
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication application(argc, argv);
  QStringList arguments = QGuiApplication::arguments().mid(1);
  const bool onCopy = !arguments.isEmpty() && arguments.front() == QStringLiteral("--on-copy");
  if (onCopy) arguments.pop_front();
  Formats formats;
  for (const QString& argument : arguments) {
    const qsizetype equals = argument.lastIndexOf(QLatin1Char('='));
    QFile file(argument.mid(equals + 1));
    if (equals <= 0 || !file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "e2e-clipboard-source: cannot use '%s'\n", qPrintable(argument));
      return 2;
    }
    formats.emplace_back(argument.left(equals), file.readAll());
  }

  if (onCopy) {
    SourceWindow window(std::move(formats));
    window.show();
    return QGuiApplication::exec();
  }
  Offer(formats);
  QClipboard* clipboard = QGuiApplication::clipboard();
  QObject::connect(clipboard, &QClipboard::dataChanged, &application, [clipboard] {
    if (!clipboard->ownsClipboard()) QCoreApplication::quit();
  });
  Say("offered");
  return clipboard->ownsClipboard() ? QGuiApplication::exec() : 1;
}
