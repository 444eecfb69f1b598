/*
 * Implements CuttingProxy. The constructor binds a loopback listener to a port the system chooses,
 * records that port and starts a thread running Run. Run accepts a single client, connects to the
 * target port and relays both directions with poll. It passes at most cut_after_bytes_ bytes from
 * the target before closing both sockets and setting cut_. The destructor shuts the listener down
 * so a waiting accept returns, joins the thread and then closes the socket.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "cutting_proxy.h"

namespace integration {
namespace {

// Returns -1 when the connection fails; Run then skips the relay loop and just closes the client.
int ConnectLoopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool SendAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    // MSG_NOSIGNAL makes a closed peer show up as an error return instead of a SIGPIPE. A zero or
    // negative result ends the loop as a failure.
    const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

CuttingProxy::CuttingProxy(int target_port, long cut_after_bytes)
    : target_port_(target_port), cut_after_bytes_(cut_after_bytes) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
  // The port is left at zero so bind picks a free one, which getsockname reads back.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listen_fd_, 1);
  socklen_t length = sizeof address;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

CuttingProxy::~CuttingProxy() {
  shutdown(listen_fd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  close(listen_fd_);
}

void CuttingProxy::Run() {
  const int client = accept(listen_fd_, nullptr, nullptr);
  if (client < 0) return;
  const int server = ConnectLoopback(target_port_);
  long from_server = 0;
  char buffer[16384];
  while (server >= 0) {
    pollfd fds[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    // Thirty seconds without traffic, or a poll error, ends the relay.
    if (poll(fds, 2, 30000) <= 0) break;
    if (fds[0].revents != 0) {
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0 || !SendAll(server, buffer, static_cast<size_t>(n))) break;
    }
    if (fds[1].revents != 0) {
      ssize_t n = recv(server, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      // For example, with a limit of 120000, 110000 bytes already forwarded and a 16384-byte
      // chunk, only 10000 more bytes are sent before the cut.
      if (from_server + n > cut_after_bytes_) {
        n = cut_after_bytes_ - from_server;
        SendAll(client, buffer, static_cast<size_t>(n));
        cut_ = true;
        break;
      }
      from_server += n;
      if (!SendAll(client, buffer, static_cast<size_t>(n))) break;
    }
  }
  close(client);
  if (server >= 0) close(server);
}

}  // namespace integration
