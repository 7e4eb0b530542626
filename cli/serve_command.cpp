// serve: the page's embedded files over http on 127.0.0.1, answered exactly as the desktop
// window answers them (same files, same content types, the page for any other path). A browser
// on this machine can open it and install the offline web app from it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <strings.h>
#include <iostream>
#include <semaphore>
#include <sstream>
#include <string>
#include <thread>

#include "cli/command.h"
#include "web_files.h"

namespace tolvenry::cli {
namespace {

constexpr const char* kUsage = "serve [--port N] [--timeout S]";
constexpr std::size_t kMaxHead = 64 * 1024;
constexpr std::size_t kMaxBody = 1 << 20;
// Connections served at once; further clients wait in the listen queue. A page needs nine files.
constexpr std::ptrdiff_t kMaxConnections = 64;

using Clock = std::chrono::steady_clock;

// Waits until fd is ready for `events` or the deadline has passed (false then). The deadline
// is for the whole exchange: a client that sends a byte now and then cannot stretch it.
bool waitFor(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, 1000)));
    if (r > 0) return true;
    if (r < 0 && errno != EINTR) return false;
  }
}

// recv with the exchange's deadline: > 0 bytes read, 0 the client closed, < 0 failure or timeout.
ssize_t recvBy(int fd, char* buf, std::size_t size, Clock::time_point deadline) {
  for (;;) {
    if (!waitFor(fd, POLLIN, deadline)) return -1;
    const ssize_t n = ::recv(fd, buf, size, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    return n;
  }
}

bool sendAll(int fd, std::string_view data, Clock::time_point deadline) {
  while (!data.empty()) {
    if (!waitFor(fd, POLLOUT, deadline)) return false;
    const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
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

void reply(int fd, Clock::time_point deadline, int status, std::string_view type, std::string_view body, bool withBody,
           const char* extra = "") {
  std::ostringstream head;
  head << "HTTP/1.1 " << statusLine(status) << "\r\n"
       << "Content-Type: " << type << "\r\n"
       << "Content-Length: " << body.size() << "\r\n"
       << "Cache-Control: no-cache\r\n"
       << extra << "Connection: close\r\n\r\n";
  if (sendAll(fd, head.str(), deadline) && withBody) sendAll(fd, body, deadline);
}

// One request per connection: enough for a page of nine files on the same machine. The request
// (head and body) must arrive within `limit`, and the answer leave within as long again.
void handle(int fd, std::chrono::seconds limit) {
  auto deadline = Clock::now() + limit;
  std::string data;
  char buf[16 * 1024];
  std::size_t headEnd;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    if (data.size() > kMaxHead) return reply(fd, deadline, 400, "text/plain", "", false);
    const ssize_t n = recvBy(fd, buf, sizeof buf, deadline);
    if (n <= 0) return;
    data.append(buf, static_cast<std::size_t>(n));
  }
  std::istringstream lines(data.substr(0, headEnd));
  std::string method, target, version;
  lines >> method >> target >> version;
  if (method.empty() || target.empty() || target[0] != '/') return reply(fd, deadline, 400, "text/plain", "", true);

  // A request body is read before answering, so the client sees the answer, not a reset.
  std::size_t bodyLength = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.size() > 15 && strncasecmp(line.c_str(), "content-length:", 15) == 0)
      bodyLength = std::strtoull(line.c_str() + 15, nullptr, 10);
  }
  if (bodyLength > kMaxBody) return reply(fd, deadline, 413, "text/plain", "", true);
  std::size_t have = data.size() - headEnd - 4;
  while (have < bodyLength) {
    const ssize_t n = recvBy(fd, buf, sizeof buf, deadline);
    if (n <= 0) return;
    have += static_cast<std::size_t>(n);
  }
  deadline = Clock::now() + limit;

  if (method != "GET" && method != "HEAD")
    return reply(fd, deadline, 405, "text/plain; charset=utf-8", "only GET and HEAD\n", true, "Allow: GET, HEAD\r\n");
  const std::string path = percentDecoded(target);
  const host::WebResponse r = host::serveWebFile(path);
  reply(fd, deadline, r.status, r.contentType, r.body, method == "GET");
}

int serve(const Args& argsIn) {
  Args args = argsIn;
  int port = 8080;
  if (auto p = takeOption(args, "--port")) {
    char* end = nullptr;
    const long v = std::strtol(p->c_str(), &end, 10);
    if (p->empty() || *end != '\0' || v < 0 || v > 65535) {
      std::cerr << "連接埠須為 0 到 65535 的整數：" << *p << "\n";
      return usageError(kUsage);
    }
    port = static_cast<int>(v);
  }
  std::chrono::seconds limit{10};
  if (auto t = takeOption(args, "--timeout")) {
    auto v = wholeIn(*t, 1, 3600);
    if (!v) {
      std::cerr << "--timeout 須為 1 到 3600 的秒數：" << *t << "\n";
      return usageError(kUsage);
    }
    limit = std::chrono::seconds(*v);
  }
  if (!args.empty()) return usageError(kUsage);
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
  static std::counting_semaphore<kMaxConnections> slots(kMaxConnections);
  bool waiting = false;
  for (;;) {
    slots.acquire();
    const int fd = ::accept(listener, nullptr, nullptr);
    if (fd < 0) {
      slots.release();
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors or memory: the clients being served will free some; the waiting
        // one stays in the listen queue meanwhile.
        if (!waiting) std::cerr << "accept: " << std::strerror(errno) << "（稍候再接受連線）\n";
        waiting = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      std::cerr << "accept: " << std::strerror(errno) << "\n";
      return 1;
    }
    waiting = false;
    try {
      std::thread([fd, limit] {
        handle(fd, limit);
        ::close(fd);
        slots.release();
      }).detach();
    } catch (const std::system_error&) {
      // No thread to be had: this client is turned away, the server goes on.
      ::close(fd);
      slots.release();
    }
  }
}

Register serveCommand({"serve", "serve [--port N] [--timeout S]   serve the page on http://127.0.0.1:N/ (8080; 0 picks a free port; S seconds for a request, 10)",
                       serve});

}  // namespace
}  // namespace tolvenry::cli
