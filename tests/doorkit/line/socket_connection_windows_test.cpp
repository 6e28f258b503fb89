// The telnet line on a WinSock socket, driven from the caller's end of a loopback connection.
#include <windows.h>
#include <winsock2.h>

#include <gtest/gtest.h>

#include <chrono>

#include "doorkit/line/socket_connection.h"
#include "port/signals.h"
#include "support/loopback_windows.h"

namespace kram::doorkit {
namespace {
using test::LoopbackCall;

int handle_of(SOCKET s) {
  return static_cast<int>(s);
}

void send_all(SOCKET s, std::string_view bytes) {
  ASSERT_EQ(::send(s, bytes.data(), static_cast<int>(bytes.size()), 0),
            static_cast<int>(bytes.size()));
}

TEST(SocketLine, OnlyOpenStreamSocketsCount) {
  LoopbackCall call;
  EXPECT_TRUE(is_stream_socket(handle_of(call.door())));
  const SOCKET datagram = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  EXPECT_FALSE(is_stream_socket(handle_of(datagram)));
  closesocket(datagram);
  // A file handle is a handle, but no socket.
  const HANDLE file = CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(is_stream_socket(static_cast<int>(reinterpret_cast<intptr_t>(file))));
  CloseHandle(file);
  EXPECT_FALSE(is_stream_socket(-1));
  EXPECT_FALSE(is_stream_socket(0));
  EXPECT_FALSE(is_stream_socket(99999));
}

TEST(SocketLine, DoublesIacOutAndDropsCommandsIn) {
  LoopbackCall call;
  auto line = open_socket_connection(handle_of(call.door()));
  call.give_up_door();
  ASSERT_TRUE(
      line->send(std::string("a\xff"
                             "b",
                             3)));
  EXPECT_EQ(call.read_caller(), std::string("a\xff\xff"
                                            "b",
                                            4));
  // WILL ECHO, a window size subnegotiation, an escaped 255, keys around them.
  send_all(call.caller(),
           std::string("x\xff\xfb\x01y\xff\xfa\x1f\x00\x50\x00\x18\xff\xf0z\xff\xff", 17));
  std::string keys;
  for (int i = 0; i < 20 && keys.size() < 4; ++i) line->receive(keys, 200);
  EXPECT_EQ(keys, "xyz\xff");
  EXPECT_EQ(call.read_caller(100), "");  // nothing answered: the BBS settled the options
  line->close_line(false);
}

TEST(SocketLine, WaitWithoutInputTimesOutAfterItsTime) {
  LoopbackCall call;
  auto line = open_socket_connection(handle_of(call.door()));
  call.give_up_door();
  std::string keys;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(line->receive(keys, 300), ReadStatus::Timeout);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, std::chrono::milliseconds(250));
  EXPECT_LT(waited, std::chrono::milliseconds(2000));
  EXPECT_EQ(keys, "");
}

TEST(SocketLine, CallerStillConnectedAfterAPlainCloseButNotAfterAHangUp) {
  for (const bool hang_up : {false, true}) {
    LoopbackCall call;
    // The BBS keeps a handle of its own, as the host game's parent does.
    WSAPROTOCOL_INFOW info;
    ASSERT_EQ(WSADuplicateSocketW(call.door(), GetCurrentProcessId(), &info), 0);
    const SOCKET bbs_copy =
        WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0, 0);
    ASSERT_NE(bbs_copy, INVALID_SOCKET);
    {
      auto line = open_socket_connection(handle_of(call.door()));
      call.give_up_door();
      line->close_line(hang_up);
    }
    // The BBS's handle is blocking again, and reaches the caller unless the call was ended.
    const int sent = ::send(bbs_copy, "k", 1, 0);
    if (hang_up) {
      EXPECT_NE(sent, 1);
      EXPECT_EQ(call.read_caller(), "");
    } else {
      EXPECT_EQ(sent, 1);
      EXPECT_EQ(call.read_caller(), "k");
    }
    closesocket(bbs_copy);
  }
}

// Urgent data (a telnet client sends its interrupt's Data Mark so) must not end the call.
TEST(SocketLine, UrgentDataIsNoHangUp) {
  LoopbackCall call;
  auto line = open_socket_connection(handle_of(call.door()));
  call.give_up_door();
  // The urgent byte alone first, with no ordinary data to read beside it.
  ASSERT_EQ(::send(call.caller(), "!", 1, MSG_OOB), 1);
  Sleep(100);
  std::string keys;
  EXPECT_NE(line->receive(keys, 300), ReadStatus::HangUp);
  send_all(call.caller(), "k");
  for (int i = 0; i < 10 && keys.find('k') == std::string::npos; ++i) {
    ASSERT_NE(line->receive(keys, 200), ReadStatus::HangUp) << i;
  }
  EXPECT_NE(keys.find('k'), std::string::npos);
  EXPECT_TRUE(line->send("still here"));
}

TEST(SocketLine, CallerGoneIsAHangUpNotACrash) {
  LoopbackCall call;
  auto line = open_socket_connection(handle_of(call.door()));
  call.give_up_door();
  call.close_caller();
  std::string keys;
  EXPECT_EQ(line->receive(keys, 500), ReadStatus::HangUp);
  EXPECT_FALSE(line->send("hello"));
}

}  // namespace
}  // namespace kram::doorkit
