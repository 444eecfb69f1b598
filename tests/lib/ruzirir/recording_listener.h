// A HostListener that keeps what the library reported and can cancel after some steps.
#pragma once

#include <string>
#include <vector>

#include "lib/ruvivaz/ruvivaz.h"
#include "lib/ruzirir/ruzirir.h"

namespace ruzirir_test {

class RecordingListener : public ruzirir::HostListener {
 public:
  explicit RecordingListener(long cancel_at_mail = -1) : cancel_at_mail_(cancel_at_mail) {}

  void ReportError(const std::string& message) override {
    errors.push_back(ruvivaz::Cp932ToUtf8(message));
  }
  bool Progress(Phase phase, long done, long) override {
    return !(phase == Phase::kReceiving && done == cancel_at_mail_);
  }

  std::string AllErrors() const {
    std::string all;
    for (const std::string& error : errors) all += error + "\n";
    return all;
  }

  std::vector<std::string> errors;  // in UTF-8, for readable test output

 private:
  long cancel_at_mail_;
};

}  // namespace ruzirir_test
