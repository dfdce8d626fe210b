// File names as the window's fields show them and as a file dialog hands them back.

#include <gtest/gtest.h>

#include "app/FileNameText.h"

namespace textmantle {
namespace {

TEST(FileNameTextTest, ANameTypedWithoutExtensionGetsTheDefaultOne) {
  struct Case {
    std::u16string name;
    std::u16string expected;
  };
  const Case cases[] = {
      {u"C:\\clips\\mine", u"C:\\clips\\mine.cl9"},
      {u"/home/user/mine", u"/home/user/mine.cl9"},
      {u"C:\\my.clips\\mine", u"C:\\my.clips\\mine.cl9"},  // a dot in a folder is no extension
      {u"C:\\clips\\mine.cl9", u"C:\\clips\\mine.cl9"},
      {u"C:\\clips\\mine.txt", u"C:\\clips\\mine.txt"},  // the user's own extension stays
      {u"C:\\clips\\", u"C:\\clips\\"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WithDefaultExtension(c.name, u"cl9"), c.expected);
  }
  EXPECT_EQ(WithDefaultExtension(u"C:\\clips\\mine", u""), u"C:\\clips\\mine");
}

}  // namespace
}  // namespace textmantle
