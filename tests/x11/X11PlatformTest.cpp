// The platform as a whole: what it needs, and the legacy code page its services share.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/ClipboardBlocks.h"
#include "platform/x11/X11Platform.h"
#include "tests/x11/ChildProcess.h"
#include "tests/x11/X11TestSupport.h"

namespace textmantle {
namespace {

TEST(X11PlatformTest, NeedsQtOnAnX11Display) {
  const std::string offscreen = "offscreen";
  // The child inherits this when it starts. The helper role is handled before main forces xcb, so
  // the child really runs on the offscreen platform and prints the exception's text.
  const test::ScopedEnvironment platform("QT_QPA_PLATFORM", &offscreen);
  test::ChildProcess program({test::TestProgram(), test::kCreatePlatformRole}, {},
                             test::ChildProcess::Output::kCapture);
  EXPECT_EQ(program.FinishPumping(), "Textmantle needs an X11 display\n");
}

TEST(X11PlatformTest, EightBitTextFollowsTheLegacyCodePage) {
  const std::unique_ptr<Platform> platform = CreateX11Platform();
  EXPECT_EQ(platform->LegacyCodePage().Number(), 1252u);
  platform->SetLegacyCodePage(1251);
  // 65001 is UTF-8, which is not a legacy eight-bit code page. The refusal must leave 1251 in
  // force.
  EXPECT_THROW(platform->SetLegacyCodePage(65001), std::invalid_argument);
  EXPECT_EQ(platform->LegacyCodePage().Number(), 1251u);

  ClipboardService& clipboard = platform->Clipboard();
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  ASSERT_TRUE(clipboard.EmptyClipboard());
  ASSERT_TRUE(
      clipboard.SetClipboardData(kFormatUnicodeText, Utf16TextBlock(u"\u041C\u0438\u0440")));
  // In code page 1251 U+041C, U+0438 and U+0440 are the bytes CC, E8 and F0.
  EXPECT_EQ(clipboard.GetClipboardData(kFormatText), EightBitTextBlock("\xCC\xE8\xF0"));
  ASSERT_TRUE(clipboard.CloseClipboard());
  // Put as 8-bit text, read back as Unicode.
  ASSERT_TRUE(clipboard.SetClipboardData(kFormatText, EightBitTextBlock("\xC4\xE0")));
  ASSERT_TRUE(clipboard.OpenClipboard(kNoWindow));
  // The bytes C4 and E0 are U+0414 and U+0430 in 1251; under 1252 they would come back as U+00C4
  // and U+00E0.
  EXPECT_EQ(clipboard.GetClipboardData(kFormatUnicodeText), Utf16TextBlock(u"\u0414\u0430"));
  ASSERT_TRUE(clipboard.CloseClipboard());
}

}  // namespace
}  // namespace textmantle
