#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#ifndef _WIN32
#include "host/linux/ProgramPlayer.h"
#endif

namespace vorandelix::host {

// The example the Help message gives, in this system's own terms: a folder a
// user might pick, its first two sub-folders as the list writes them, and
// programs here that show such a list as a slideshow or play it.
struct HelpExample {
  std::string parent;
  std::string child1;
  std::string child2;
  std::vector<std::string> viewers;
};

#ifdef _WIN32
inline HelpExample ExampleForHelp() {
  // As the message has always read on Windows, the lower-case drive letter
  // of the second folder included.
  return {"C:\\parent", "C:\\parent\\child1\\", "c:\\parent\\child2\\", {"IrfanView"}};
}
#else
// A folder in the user's home, "~" standing for it when HOME is not set.
inline HelpExample ExampleForHelp() {
  const char* home = std::getenv("HOME");
  std::string parent = home != nullptr && *home != '\0' ? home : "~";
  if (parent.size() > 1 && parent.back() == '/') parent.pop_back();
  parent += parent == "/" ? "parent" : "/parent";
  // The players Play List tries for pictures, in its order.
  return {parent, parent + "/child1/", parent + "/child2/", PlayerPrograms(true)};
}
#endif

}  // namespace vorandelix::host
