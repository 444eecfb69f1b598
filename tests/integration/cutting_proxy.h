// A TCP relay on a loopback port that forwards one connection to a target port and cuts
// it once the target has sent a given number of bytes: a host that goes away in the
// middle of a download.
#pragma once

#include <atomic>
#include <thread>

namespace integration {

class CuttingProxy {
 public:
  CuttingProxy(int target_port, long cut_after_bytes);
  ~CuttingProxy();
  CuttingProxy(const CuttingProxy&) = delete;
  CuttingProxy& operator=(const CuttingProxy&) = delete;

  int port() const { return port_; }
  bool cut() const { return cut_; }

 private:
  void Run();

  int target_port_;
  long cut_after_bytes_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> cut_{false};
  std::thread thread_;
};

}  // namespace integration
