/*
 * Checks that telnet decoding leaves the caller's keys and drops the protocol bytes, and that
 * escaping outgoing data reverses cleanly. One table pairs raw input with the expected keys. Two
 * tests run it through a helper that feeds a decoder read by read: first whole, then cut at every
 * position. The last tests cover an unbounded subnegotiation and the escape.
 */
#include "doorkit/line/telnet_decoder.h"

#include <gtest/gtest.h>

namespace kram::doorkit {
namespace {

// Telnet bytes by name, so the cases read like the protocol.
const std::string IAC = "\xff", SB = "\xfa", SE = "\xf0", WILL = "\xfb", WONT = "\xfc", DO = "\xfd",
                  DONT = "\xfe", NOP = "\xf1", GA = "\xf9";
// Built by count, because a string made from the literal "\0" would be empty.
const std::string NUL(1, '\0');

// Bytes with their length given, since a C string literal ends at its first NUL and would
// quietly leave out the very bytes a case is about.
std::string bytes(std::initializer_list<unsigned char> list) {
  return std::string(list.begin(), list.end());
}

// One decoder takes all the reads in order, so a command or CR left open by one read is finished
// by the next. Each call starts with a new decoder, which keeps cases independent.
std::string decode(const std::vector<std::string>& reads) {
  TelnetDecoder decoder;
  std::string keys;
  for (const std::string& r : reads) decoder.feed(r, keys);
  return keys;
}

struct Case {
  std::string what, bytes, keys;
};

// Built on the first call and shared by both table tests, so a case added here is also tried at
// every split.
const std::vector<Case>& cases() {
  static const std::vector<Case> all = {
      {"plain keys", "abc", "abc"},
      {"negotiation dropped", IAC + WILL + "\x01" + "x" + IAC + WONT + "\x03" + "y", "xy"},
      {"DO and DONT dropped", IAC + DO + "\x1f" + IAC + DONT + "\x01" + "z", "z"},
      {"an option byte of 255 is still an option", IAC + DO + IAC + "k", "k"},
      {"IAC IAC is the data byte 255", "a" + IAC + IAC + "b",
       "a\xff"
       "b"},
      {"two-byte commands dropped",
       IAC + NOP + "a" + IAC + GA + "b" + IAC + "\xec" + "c" + IAC + SE + "d", "abcd"},
      {"an unknown command is a no-op", IAC + "\x05" + "a" + IAC + "q" + "b", "ab"},
      {"window size subnegotiation",
       "k" + IAC + SB + "\x1f" + bytes({0x00, 0x50, 0x00, 0x18}) + IAC + SE + "m", "km"},
      {"escaped 255 inside a subnegotiation",
       IAC + SB + "\x1f" + bytes({0x00}) + IAC + IAC + bytes({0x00, 0x18}) + IAC + SE + "m", "m"},
      {"subnegotiation data that looks like keys and commands",
       IAC + SB + "\x18" + "\x00" + "vt100" + WILL + "\r\n" + IAC + SE + "ok", "ok"},
      {"subnegotiation cut short by a command",
       IAC + SB + "\x18" + "abc" + IAC + WILL + "\x01" + "z", "z"},
      {"subnegotiation cut short by an unknown byte", IAC + SB + "\x18" + "abc" + IAC + "q" + "z",
       "z"},
      {"subnegotiation cut short by IAC SB",
       IAC + SB + "\x18" + "a" + IAC + SB + "b" + IAC + SE + "z", "z"},
      {"CR LF is one Enter", "a\r\nb", "a\rb"},
      {"CR NUL is one Enter", "a\r" + NUL + "b", "a\rb"},
      {"bare CR is Enter", "a\rb", "a\rb"},
      {"bare LF is Enter", "a\nb", "a\nb"},
      {"two CRs are two Enters", "\r\r\n", "\r\r"},
      {"LF after the CR LF is another Enter", "\r\n\n", "\r\n"},
      {"NUL not after CR is data", NUL + "a", NUL + "a"},
      {"the Enter waits across commands",
       "\r" + IAC + NOP + IAC + WILL + "\x01" + IAC + SB + "\x1f" + IAC + SE + "\n" + "x", "\rx"},
      {"a data 255 clears the Enter", "\r" + IAC + IAC + "\n", "\r\xff\n"},
  };
  return all;
}

TEST(TelnetDecoder, KeepsOnlyTheKeysWhole) {
  for (const Case& c : cases()) EXPECT_EQ(decode({c.bytes}), c.keys) << c.what;
}

TEST(TelnetDecoder, GivesTheSameKeysWhereverAReadEnds) {
  for (const Case& c : cases()) {
    // Both ends are included, so an empty read comes first or last: "abc" gives four splits, from
    // "" and "abc" to "abc" and "".
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      EXPECT_EQ(decode({c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.keys)
          << c.what << ", read ends after " << cut;
    }
    std::vector<std::string> single;
    for (char b : c.bytes) single.emplace_back(1, b);
    EXPECT_EQ(decode(single), c.keys) << c.what << ", one byte per read";
  }
}

TEST(TelnetDecoder, DropsAnEndlessSubnegotiationAndRecovers) {
  TelnetDecoder decoder;
  std::string keys;
  decoder.feed(IAC + SB + "\x18", keys);
  // 1000 chunks make 4,096,000 bytes with no IAC among them, so nothing ends the subnegotiation
  // until the IAC SE below.
  const std::string chunk(4096, 'x');
  for (int i = 0; i < 1000; ++i) decoder.feed(chunk, keys);
  EXPECT_TRUE(keys.empty());
  decoder.feed(IAC + SE + "y", keys);
  EXPECT_EQ(keys, "y");
}

TEST(TelnetEscape, DoublesEvery255AndDecodesBack) {
  // The literals are split after \xff because a following b would be read as another hex digit.
  // Three 255s double, so 5 bytes become 8.
  EXPECT_EQ(telnet_escape("a\xff"
                          "b\xff\xff"),
            "a\xff\xff"
            "b\xff\xff\xff\xff");
  EXPECT_EQ(telnet_escape(""), "");
  // Every byte but the line-end ones survives a round trip through the decoder.
  std::string all;
  for (int b = 0; b < 256; ++b) {
    // CR, LF and NUL decode according to their neighbours, as CR LF gives a single CR. The other
    // 253 bytes escape to 254, since only 255 doubles.
    if (b != '\r' && b != '\n' && b != 0) all.push_back(static_cast<char>(b));
  }
  EXPECT_EQ(decode({telnet_escape(all)}), all);
}

}  // namespace
}  // namespace kram::doorkit
