// serve: the page's embedded files over http on 127.0.0.1, answered exactly as the desktop
// window answers them (same files, same content types, the page for any other path). A browser
// on this machine can open it and install the offline web app from it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <strings.h>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "cli/command.h"
#include "web_files.h"

namespace tolvenry::cli {
namespace {

constexpr std::size_t kMaxHead = 64 * 1024;
constexpr std::size_t kMaxBody = 1 << 20;

bool sendAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecoded(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

std::string statusLine(int status) {
  switch (status) {
    case 200: return "200 OK";
    case 400: return "400 Bad Request";
    case 405: return "405 Method Not Allowed";
    case 413: return "413 Content Too Large";
    default: return "500 Internal Server Error";
  }
}

void reply(int fd, int status, std::string_view type, std::string_view body, bool withBody, const char* extra = "") {
  std::ostringstream head;
  head << "HTTP/1.1 " << statusLine(status) << "\r\n"
       << "Content-Type: " << type << "\r\n"
       << "Content-Length: " << body.size() << "\r\n"
       << "Cache-Control: no-cache\r\n"
       << extra << "Connection: close\r\n\r\n";
  if (sendAll(fd, head.str()) && withBody) sendAll(fd, body);
}

// One request per connection: enough for a page of nine files on the same machine.
void handle(int fd) {
  std::string data;
  char buf[16 * 1024];
  std::size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHead) return reply(fd, 400, "text/plain", "", false);
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data.append(buf, static_cast<std::size_t>(n));
  }
  std::istringstream lines(data.substr(0, headEnd));
  std::string method, target, version;
  lines >> method >> target >> version;
  if (method.empty() || target.empty() || target[0] != '/') return reply(fd, 400, "text/plain", "", true);

  // A request body is read before answering, so the client sees the answer, not a reset.
  std::size_t bodyLength = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 15 && strncasecmp(line.c_str(), "content-length:", 15) == 0)
      bodyLength = std::strtoull(line.c_str() + 15, nullptr, 10);
  }
  if (bodyLength > kMaxBody) return reply(fd, 413, "text/plain", "", true);
  std::size_t have = data.size() - headEnd - 4;
  while (have < bodyLength) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    have += static_cast<std::size_t>(n);
  }

  if (method != "GET" && method != "HEAD")
    return reply(fd, 405, "text/plain; charset=utf-8", "only GET and HEAD\n", true, "Allow: GET, HEAD\r\n");
  const std::string path = percentDecoded(target);
  const host::WebResponse r = host::serveWebFile(path);
  reply(fd, r.status, r.contentType, r.body, method == "GET");
}

int serve(const Args& argsIn) {
  Args args = argsIn;
  int port = 8080;
  if (auto p = takeOption(args, "--port")) {
    char* end = nullptr;
    const long v = std::strtol(p->c_str(), &end, 10);
    if (p->empty() || *end != '\0' || v < 0 || v > 65535) {
      std::cerr << "連接埠須為 0 到 65535 的整數：" << *p << "\n";
      return 1;
    }
    port = static_cast<int>(v);
  }
  if (!args.empty()) {
    std::cerr << "用法：tolvenry-cli serve [--port N]\n";
    return 1;
  }
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  ::setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);  // this machine only
  if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener, 64) != 0) {
    std::cerr << "無法在 127.0.0.1:" << port << " 提供服務：" << std::strerror(errno) << "\n";
    return 1;
  }
  socklen_t len = sizeof addr;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len);
  std::cout << "Tolvenry: http://127.0.0.1:" << ntohs(addr.sin_port) << "/" << std::endl;
  for (;;) {
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      std::cerr << "accept: " << std::strerror(errno) << "\n";
      return 1;
    }
    // A client that stops talking gives up its connection instead of holding a thread forever.
    timeval timeout{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    std::thread([fd] {
      handle(fd);
      ::close(fd);
    }).detach();
  }
}

Register serveCommand({"serve", "serve [--port N]     serve the page on http://127.0.0.1:N/ (8080; 0 picks a free port)",
                       serve});

}  // namespace
}  // namespace tolvenry::cli
