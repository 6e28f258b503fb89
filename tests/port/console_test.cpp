// Whether the sysop's console speaks UTF-8, told from the locale's name alone.
#include "port/console.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kram {
namespace {

TEST(LocaleName, NamesUtf8InEverySpellingTheCLibraryTakes) {
  const struct {
    const char* name;
    bool utf8;
  } cases[] = {
      {"en_US.UTF-8", true},
      {"de_DE.utf8", true},
      {"C.UTF-8", true},
      {"sr_RS.UTF-8@latin", true},
      {"fr_FR.Utf-8", true},
      {"en_GB.UTF_8", true},
      {"C", false},
      {"POSIX", false},
      {"", false},
      {"en_US", false},
      {"en_US.UTF-16", false},
      {"en_US.ISO-8859-1", false},
      {"en_US.utf", false},
      {"en_US.UTF-88", false},
      {"en_US@UTF-8", false},
      {"ru_RU.KOI8-R", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(port::locale_name_is_utf8(c.name), c.utf8);
  }
}

#ifndef _WIN32
// The first of LC_ALL, LC_CTYPE and LANG that is set and not empty decides, as the C library
// resolves the locale; whether that locale is installed does not matter.
TEST(LocaleName, TheEnvironmentDecidesInTheLibrarysOrder) {
  const struct {
    const char* all;
    const char* ctype;
    const char* lang;
    bool utf8;
  } cases[] = {
      {nullptr, nullptr, "en_US.UTF-8", true}, {nullptr, "C", "en_US.UTF-8", false},
      {"", "xx_YY.UTF-8", "C", true},          {"C", "en_US.UTF-8", "en_US.UTF-8", false},
      {"en_US.UTF-8", "C", nullptr, true},     {nullptr, nullptr, nullptr, false},
  };
  const auto put = [](const char* variable, const char* value) {
    if (value) {
      setenv(variable, value, 1);
    } else {
      unsetenv(variable);
    }
  };
  const char* saved[3];
  std::string kept[3];
  const char* names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    if (saved[i]) kept[i] = saved[i];
  }
  for (const auto& c : cases) {
    put("LC_ALL", c.all);
    put("LC_CTYPE", c.ctype);
    put("LANG", c.lang);
    EXPECT_EQ(port::locale_is_utf8(), c.utf8)
        << (c.all ? c.all : "-") << " " << (c.ctype ? c.ctype : "-") << " "
        << (c.lang ? c.lang : "-");
  }
  for (int i = 0; i < 3; ++i) put(names[i], saved[i] ? kept[i].c_str() : nullptr);
}
#endif

}  // namespace
}  // namespace kram
