// The Windows model of the clipboard over a MIME-typed one, as the wayland backend uses it
// over data-control: here over an in-memory clipboard, so no compositor is needed.
#include <gtest/gtest.h>

#include <QMimeData>

#include "platform/ClipboardBlocks.h"
#include "platform/linux/HiddenWindows.h"
#include "platform/linux/MimeClipboardService.h"
#include "platform/wayland/WaylandWindows.h"
#include "text/Utf.h"

namespace textmantle {
namespace {

// Stands in for the system's clipboard: it owns the last published content and calls the change
// handler within Publish, so a test sees the effect of a change as soon as Publish returns.
class MemoryClipboard final : public SystemClipboard {
 public:
  // Null until something has been published, and the pointer is valid only until the next Publish
  // replaces the content.
  const QMimeData* Content() override { return content_.get(); }
  void Publish(std::unique_ptr<QMimeData> content) override {
    content_ = std::move(content);
    ++published;
    // Called last, so a handler that asks for Content gets the new one.
    if (onChange_) onChange_();
  }
  void SetChangeHandler(std::function<void()> handler) override { onChange_ = std::move(handler); }

  int published = 0;

 private:
  std::unique_ptr<QMimeData> content_;
  std::function<void()> onChange_;
};

// Wires the clipboard service to the in-memory clipboard. Tests act from either side: through
// clipboard_ as the program does, or through Offer as another client would.
class MimeClipboardTest : public testing::Test {
 protected:
  MimeClipboardTest()
      : windows_(hidden_, nullptr),
        clipboard_(memory_, windows_, [this]() -> const CodePage& { return codePage_; }) {}

  // Needs a published content, as it uses Content without a null check.
  std::vector<std::string> OfferedTypes() {
    std::vector<std::string> types;
    for (const QString& type : memory_.Content()->formats()) types.push_back(type.toStdString());
    return types;
  }

  void Offer(std::initializer_list<std::pair<const char*, QByteArray>> entries) {
    auto content = std::make_unique<QMimeData>();
    for (const auto& [type, data] : entries) content->setData(QString::fromLatin1(type), data);
    memory_.Publish(std::move(content));
  }

  // Walks the formats as a Windows program does: enumeration starts from 0, each format leads to
  // the next, and 0 ends it. A format without a name is listed by its number, so Unicode text
  // shows as "13".
  std::vector<std::string> FormatNames() {
    std::vector<std::string> names;
    clipboard_.OpenClipboard(kNoWindow);
    for (ClipboardFormat format = clipboard_.EnumClipboardFormats(0); format != 0;
         format = clipboard_.EnumClipboardFormats(format)) {
      const std::string name = clipboard_.GetClipboardFormatName(format);
      names.push_back(name.empty() ? std::to_string(format) : name);
    }
    clipboard_.CloseClipboard();
    return names;
  }

  // The order of these members matters: clipboard_ is built from memory_ and windows_, and
  // windows_ from hidden_, so each must be declared after what it uses.
  CodePage codePage_;
  MemoryClipboard memory_;
  HiddenWindows hidden_;
  WaylandWindowService windows_;
  MimeClipboardService clipboard_;
};

// Changes made between OpenClipboard and CloseClipboard are gathered and published once, on
// closing. Publishing at each step would let other clients see the text without its secret hint.
TEST_F(MimeClipboardTest, OneAccessPeriodPublishesOneContentWithTheTextRichTextAndTheHint) {
  clipboard_.OpenClipboard(kNoWindow);
  clipboard_.EmptyClipboard();
  clipboard_.SetClipboardData(kFormatUnicodeText, Utf16TextBlock(u"Grüße"));
  const ClipboardFormat rtf = clipboard_.RegisterClipboardFormat("Rich Text Format");
  clipboard_.SetClipboardData(rtf, EightBitTextBlock("{\\rtf1 x}"));
  clipboard_.MarkContentSecret();
  EXPECT_EQ(memory_.published, 0);
  clipboard_.CloseClipboard();

  EXPECT_EQ(memory_.published, 1);
  EXPECT_EQ(OfferedTypes(), (std::vector<std::string>{"text/plain", "text/plain;charset=utf-8",
                                                      "text/rtf", "x-kde-passwordManagerHint"}));
  EXPECT_EQ(memory_.Content()->data("text/plain"), QByteArray("Gr\xC3\xBC\xC3\x9F"
                                                              "e"));
  EXPECT_EQ(memory_.Content()->data("text/rtf"), QByteArray("{\\rtf1 x}"));
  EXPECT_EQ(memory_.Content()->data("x-kde-passwordManagerHint"), QByteArray("secret"));
}

// Text types become the predefined formats 13 and 1, application/rtf takes the Windows name, and
// TARGETS is left out. Other types keep their MIME name.
TEST_F(MimeClipboardTest, AnotherClientsTypesAreFormatsOfTheirNames) {
  Offer({{"text/plain;charset=utf-8", "plain"},
         {"text/plain", "plain"},
         {"text/html", "<b>x</b>"},
         {"image/png", QByteArray("\x89PNG", 4)},
         {"application/rtf", "{\\rtf1}"},
         {"TARGETS", ""}});
  EXPECT_EQ(FormatNames(),
            (std::vector<std::string>{"13", "1", "text/html", "image/png", "Rich Text Format"}));
  clipboard_.OpenClipboard(kNoWindow);
  // Registering a name the offer already brought in gives that format's number, which is how its
  // data is reached.
  const ClipboardFormat png = clipboard_.RegisterClipboardFormat("image/png");
  EXPECT_EQ(clipboard_.GetClipboardData(png), (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G'}));
  clipboard_.CloseClipboard();
}

TEST_F(MimeClipboardTest, EveryChangeReachesTheViewerAsTheChainsMessage) {
  int told = 0;
  const WindowHandle viewer = windows_.CreateHiddenWindow([&told](WindowHandle, const Message& m) {
    if (m.id == MessageId::kDrawClipboard) ++told;
    return std::intptr_t{0};
  });
  clipboard_.SetClipboardViewer(viewer);
  // Joining the chain may itself send the message, so the count is taken after it and only the
  // increase is checked.
  const int joined = told;
  Offer({{"text/plain", "from another client"}});
  EXPECT_EQ(told, joined + 1);
  // The window's procedure refers to the local told, so the window goes before it does.
  windows_.DestroyWindow(viewer);
}

// Emptying must replace the other client's content with one that has no formats; publishing
// nothing would leave the old text on offer.
TEST_F(MimeClipboardTest, EmptyingPublishesAContentWithoutFormats) {
  Offer({{"text/plain", "x"}});
  clipboard_.OpenClipboard(kNoWindow);
  clipboard_.EmptyClipboard();
  clipboard_.CloseClipboard();
  EXPECT_TRUE(memory_.Content()->formats().isEmpty());
  EXPECT_EQ(clipboard_.CountClipboardFormats(), 0);
}

}  // namespace
}  // namespace textmantle
