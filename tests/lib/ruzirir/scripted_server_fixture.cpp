/*
 * Runs a line-based script against one client at a time on a loopback port, using a worker thread.
 * The constructor binds a port the kernel picks and starts Run, which walks the steps in order,
 * reading CR LF lines through buffer_ and writing replies. Each line it reads goes into received_,
 * and the first failure goes into mismatch_, both under mutex_ so the test thread can read them.
 * Finish joins the thread before handing over received_; the destructor calls it if the test did
 * not.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "scripted_server.h"

namespace ruzirir_test {
namespace {

// Loops because send may write only part of the data. MSG_NOSIGNAL makes a closed peer return an
// error instead of raising SIGPIPE. Returns false on an error or a zero-byte send.
bool SendAll(int fd, const std::string& data) {
  size_t sent = 0;
  while (sent < data.size()) {
    const ssize_t n = send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

ScriptedServer::ScriptedServer(std::vector<Step> script) : script_(std::move(script)) {
  listen_fd_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname then reads back into port_.
  address.sin_port = 0;
  bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listen_fd_, 4);
  socklen_t length = sizeof address;
  getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer() {
  if (thread_.joinable()) Finish();
}

// Serves one line from buffer_, calling recv until a CR LF shows up. Bytes after that line stay in
// buffer_ for the next call. Returns false on close, on error or on the 5-second receive time-out.
bool ScriptedServer::ReadLine(int fd, std::string* line) {
  for (;;) {
    const size_t end = buffer_.find("\r\n");
    if (end != std::string::npos) {
      *line = buffer_.substr(0, end);
      buffer_.erase(0, end + 2);
      return true;
    }
    char chunk[4096];
    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return false;
    buffer_.append(chunk, static_cast<size_t>(n));
  }
}

void ScriptedServer::Run() {
  int client = -1;
  auto note = [this](const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.push_back(text);
  };
  auto fail = [this](const std::string& text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (mismatch_.empty()) mismatch_ = text;
  };
  for (const Step& step : script_) {
    if (step.kind == Step::kAccept) {
      if (client >= 0) close(client);
      client = accept(listen_fd_, nullptr, nullptr);
      if (client < 0) return fail("no connection came");
      // Bounds every read on this connection, so a silent client ends the script instead of
      // blocking Finish forever.
      timeval timeout{5, 0};
      setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      // Bytes left over from an earlier connection must not be read as this connection's lines.
      buffer_.clear();
      note("<connect>");
      SendAll(client, step.reply);
      continue;
    }
    std::string line;
    if (step.kind == Step::kData) {
      while (client >= 0 && ReadLine(client, &line) && line != ".") note("data: " + line);
      // If the loop stopped because a read failed, line is not "." and the step fails.
      if (line != ".") return fail("the message did not end with a '.' line");
      SendAll(client, step.reply);
      continue;
    }
    if (client < 0 || !ReadLine(client, &line))
      return fail("expected '" + step.expect + "', got nothing");
    note(line);
    // Example: the expect "EHLO *" becomes the prefix "EHLO ", which any line starting with it
    // matches.
    const bool wildcard = !step.expect.empty() && step.expect.back() == '*';
    const bool matches = wildcard
                             ? line.rfind(step.expect.substr(0, step.expect.size() - 1), 0) == 0
                             : line == step.expect;
    if (!matches) {
      fail("expected '" + step.expect + "', got '" + line + "'");
      close(client);
      return;
    }
    SendAll(client, step.reply);
    // Setting client to -1 makes any later non-Accept step fail with "got nothing".
    if (step.kind == Step::kDrop) {
      close(client);
      client = -1;
    }
  }
  // Whatever the client still says on the last connection (a QUIT, or nothing).
  if (client >= 0) {
    std::string line;
    // Drains until the client closes or goes silent for 5 seconds, and answers QUIT so the
    // client's logout completes.
    while (ReadLine(client, &line)) {
      note(line);
      if (line == "QUIT") SendAll(client, "+OK bye\r\n");
    }
    close(client);
  }
}

std::vector<std::string> ScriptedServer::Finish() {
  // Joins first, so received_ holds every note before it is copied out.
  if (thread_.joinable()) thread_.join();
  if (listen_fd_ >= 0) close(listen_fd_);
  listen_fd_ = -1;
  std::lock_guard<std::mutex> lock(mutex_);
  return received_;
}

std::string ScriptedServer::mismatch() {
  std::lock_guard<std::mutex> lock(mutex_);
  return mismatch_;
}

}  // namespace ruzirir_test
