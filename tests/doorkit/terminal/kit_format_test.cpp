// kit_printf: printf conversions, colour descriptions from the format text only.
#include "doorkit/terminal/kit_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>

#include "doorkit/kit.h"
#include "support/captured_kit.h"
#include "support/pc_colour.h"
#include "support/screen.h"

namespace kram {
namespace {
namespace pc = test::pc;

// The attribute has the compiler check the arguments against a literal format: the format is
// parameter 1 and the arguments start at 2. It sits on a separate declaration because GCC does not
// accept it after the parameter list of a definition.
std::string shown(const char* format, ...) __attribute__((format(gnu_printf, 1, 2)));
// Flattens the pieces into one string that tests can compare, writing each colour as its attribute
// number in braces: "~14~Yellow" becomes "{14}Yellow".
std::string shown(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out;
  for (const auto& piece : doorkit::format_pieces(format, args, '~')) {
    if (piece.is_colour) {
      out += '{';
      out += std::to_string(piece.attribute);
      out += '}';
    } else {
      out += piece.text;
    }
  }
  va_end(args);
  return out;
}

TEST(KitFormat, ConversionsMatchTheStandardPrintf) {
  // Each line against the C library's own answer for the same format and argument.
  char expected[256];
  // Holds expected by reference, so each snprintf() must run before the check that belongs to it.
  auto check = [&](const std::string& got) { EXPECT_EQ(got, expected); };
  std::snprintf(expected, sizeof expected, "%ld|%5d|%-5d|%05d|%+d", -5000L, 42, 42, 42, 7);
  check(shown("%ld|%5d|%-5d|%05d|%+d", -5000L, 42, 42, 42, 7));
  // The length modifiers narrow the value: 300 as a signed char is 300 - 256 = 44, and 70000 as a
  // short is 70000 - 65536 = 4464.
  std::snprintf(expected, sizeof expected, "%hhd|%hd|%lld|%zu|%jd|%td", 300, 70000, -1LL << 40,
                sizeof(int), std::intmax_t{-9}, std::ptrdiff_t{-3});
  check(shown("%hhd|%hd|%lld|%zu|%jd|%td", 300, 70000, -1LL << 40, sizeof(int), std::intmax_t{-9},
              std::ptrdiff_t{-3}));
  std::snprintf(expected, sizeof expected, "%u|%o|%#x|%X|%lu|%llx", 3000000000u, 8u, 255u, 48879u,
                123456789UL, 0x123456789abULL);
  check(
      shown("%u|%o|%#x|%X|%lu|%llx", 3000000000u, 8u, 255u, 48879u, 123456789UL, 0x123456789abULL));
  // A '*' takes an int from the arguments before the value itself: 4 is the width for 9, and 2 the
  // precision for 3.14159, giving "3.14".
  std::snprintf(expected, sizeof expected, "%c|%3c|%s|%.2s|%-6s|%*d|%.*f", 'A', 'b', "text", "text",
                "ab", 4, 9, 2, 3.14159);
  check(shown("%c|%3c|%s|%.2s|%-6s|%*d|%.*f", 'A', 'b', "text", "text", "ab", 4, 9, 2, 3.14159));
  // The text of %p is up to the C library, so both sides print the same pointer. Only the address
  // of expected is used, not its content.
  std::snprintf(expected, sizeof expected, "%f|%e|%g|%a|%E|%G|%Lf|%%|%p", 1.5, 12345.678, 0.0001,
                1.0, 2.5, 1e20, 2.25L, static_cast<void*>(expected));
  check(shown("%f|%e|%g|%a|%E|%G|%Lf|%%|%p", 1.5, 12345.678, 0.0001, 1.0, 2.5, 1e20, 2.25L,
              static_cast<void*>(expected)));
}

TEST(KitFormat, ConversionsItDoesNotFormatStayAsWritten) {
  // Formats the compiler would refuse to check, so they come from a table.
  struct Case {
    const char* format;
    const char* expected;
  } cases[] = {{"%y|%-5k|", "%y|%-5k|"},   // unknown letters, flags and width kept
               {"at 100%", "at 100%"},     // the format ends after the '%'
               {"width %5", "width %5"}};  // ... or inside the conversion
  // The 1 is an argument that no conversion here uses, so it must not appear in the output.
  for (const Case& c : cases) EXPECT_EQ(shown(c.format, 1), c.expected) << c.format;
  // %n takes its pointer and writes nothing through it; the next conversion gets its own.
  int count = -7;
  const char* counting = "a%nb%d";
  EXPECT_EQ(shown(counting, &count, 3), "ab3");
  // A standard printf would have stored 1 here, the number of characters before the %n.
  EXPECT_EQ(count, -7);
}

TEST(KitFormat, ArgumentTextIsShownAsItStands) {
  EXPECT_EQ(shown("Can't open file: %s.", "/home/~bbs/~14~/NOTE.3"),
            "Can't open file: /home/~bbs/~14~/NOTE.3.");
  EXPECT_EQ(shown("%s%s", "~", "yellow~"), "~yellow~");
  // The delimiters appear only once %c has been filled in. Colours must therefore be found in the
  // format before the arguments go in, or this would turn into colour 14.
  EXPECT_EQ(shown("%c14%c", '~', '~'), "~14~");
}

TEST(KitFormat, ColourDescriptionsInTheFormat) {
  struct Case {
    const char* format;
    std::string expected;
  };
  // Upper and lower case are alike in colour names, and several names may mean one colour: "grey"
  // and "light grey" both give LightGrey.
  const Case cases[] = {
      {"~14~Yellow", pc::marks("{Yellow}Yellow")},
      {"a~yellow~b~light red on blue~c", pc::marks("a{Yellow}b{LightRed on Blue}c")},
      {"~BLINKING White On Black~x", pc::mark(pc::blinking(pc::White)) + "x"},
      {"~dark grey~~grey~~light grey~~bright green~",
       pc::marks("{DarkGrey}{LightGrey}{LightGrey}{LightGreen}")},
      {"~no such colour~x", "x"},    // dropped without effect
      {"~yellow on yellow~x", "x"},  // a background must be a plain colour
      {"~300~x", "x"},
      {"50~~ off", "50~ off"},                 // two delimiters show one
      {"only one ~ here", "only one ~ here"},  // no partner: shown
      {"`5 backticks pass`", "`5 backticks pass`"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shown(c.format, 0), c.expected) << c.format;
  }
}

TEST(KitFormat, ResultHeldTo511Bytes) {
  const std::string long_text(600, 'x');
  // The colour change does not count towards the 511 bytes, but the text after it does. The 600
  // characters use up the whole limit, so "~12~tail" leaves neither its text nor its colour.
  const std::string out = shown("~14~%s~12~tail", long_text.c_str());
  EXPECT_EQ(out.substr(0, 4), pc::marks("{Yellow}"));
  EXPECT_EQ(out.substr(4), std::string(511, 'x'));
  // 510 characters leave room for one more, so a number too may be cut in the middle: 42 shows as
  // "4".
  EXPECT_EQ(shown("%s%d", std::string(510, 'y').c_str(), 42), std::string(510, 'y') + "4");
}

TEST(KitFormat, PrintfThroughTheKitAppliesColours) {
  test::CapturedKit kit;  // delimiter '~', an ANSI terminal
  doorkit::kit_set_colour(pc::LightGrey, pc::Black);
  // Takes away what setting the colour sent, so that the trace below covers kit_printf alone.
  kit.take_output();
  // The delimiter inside the %s argument has to reach the screen as a plain character.
  doorkit::kit_printf("~14~%ld ~light red~%s", 1234L, "C:~1\\x");
  EXPECT_EQ(test::attr_trace(kit.output(), pc::LightGrey),
            pc::marks("{Yellow}1234 {LightRed}C:~1\\x"));
}

TEST(KitFormat, DefaultDelimiterIsTheBacktick) {
  test::CapturedKit kit;
  // The kit in these tests starts with '~', so the backtick is set by hand. From here on "~14~" is
  // ordinary text.
  doorkit::kit_set_colour_delimiter('`');
  doorkit::kit_set_colour(pc::LightGrey, pc::Black);
  kit.take_output();
  doorkit::kit_printf("`14`a~14~b");
  EXPECT_EQ(test::attr_trace(kit.output(), pc::LightGrey), pc::marks("{Yellow}a~14~b"));
}

}  // namespace
}  // namespace kram
