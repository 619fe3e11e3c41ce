// The Help message's example on Windows: the drive path it has always named
// (with the lower-case drive letter of the second folder), and a Windows
// image viewer.
#include <gtest/gtest.h>

#include "host/HelpExample.h"

TEST(HelpExample, WindowsPathsAndViewer) {
  const vorandelix::host::HelpExample example = vorandelix::host::ExampleForHelp();
  EXPECT_EQ(example.parent, "C:\\parent");
  EXPECT_EQ(example.child1, "C:\\parent\\child1\\");
  EXPECT_EQ(example.child2, "c:\\parent\\child2\\");
  EXPECT_EQ(example.viewers, std::vector<std::string>{"IrfanView"});
}
