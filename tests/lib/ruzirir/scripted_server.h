// A line-based server on a loopback port that plays a script of steps: accept a
// connection and greet, expect a command line and reply, or drop the connection halfway
// through a reply. What the client sent is kept for the test to inspect.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ruzirir_test {

class ScriptedServer {
 public:
  struct Step {
    enum Kind { kAccept, kExchange, kDrop, kData } kind;
    std::string expect;  // the command line without CR LF; a final '*' matches any rest
    std::string reply;   // sent as it stands (include the CR LFs)
  };

  static Step Accept(std::string greeting) { return {Step::kAccept, {}, std::move(greeting)}; }
  static Step Exchange(std::string expect, std::string reply) {
    return {Step::kExchange, std::move(expect), std::move(reply)};
  }
  // Sends `partial` after the expected line, then closes the connection.
  static Step Drop(std::string expect, std::string partial) {
    return {Step::kDrop, std::move(expect), std::move(partial)};
  }

  // Reads message lines up to the "." line (kept as "data: <line>"), then replies.
  static Step Data(std::string reply) { return {Step::kData, {}, std::move(reply)}; }

  explicit ScriptedServer(std::vector<Step> script);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  int port() const { return port_; }
  // Waits for the script to end; every line the client sent, in order (connections
  // separated by "<connect>"), and the first step that did not go as scripted.
  std::vector<std::string> Finish();
  std::string mismatch();

 private:
  void Run();
  bool ReadLine(int fd, std::string* line);

  std::vector<Step> script_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> received_;
  std::string mismatch_;
  std::string buffer_;
};

}  // namespace ruzirir_test
