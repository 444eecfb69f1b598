/*
 * Runs reference tools through the shell for the conversion tests, passing data through files
 * rather than pipes. A ScratchDir creates a fresh temporary directory when built and removes it
 * with its contents when destroyed. RunFilter writes the input there and reads the output back,
 * and RunPython puts the program in a scratch directory of its own before handing the command to
 * RunFilter.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "oracle.h"

namespace ruvivaz_test {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, std::string_view data) {
  std::ofstream out(path, std::ios::binary);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

ScratchDir::ScratchDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ruvivaz-test-XXXXXX").string();
  // mkdtemp fills in the XXXXXX in place; a failure only marks the test failed, and construction
  // goes on.
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
  path_ = pattern;
}

ScratchDir::~ScratchDir() {
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

std::string RunFilter(const std::string& command, std::string_view input) {
  ScratchDir scratch;
  WriteFile(scratch / "in", input);
  // The parentheses make both redirections apply to the whole command, a pipeline included.
  const std::string full = "(" + command + ") < '" + (scratch / "in").string() + "' > '" +
                           (scratch / "out").string() + "'";
  const int status = std::system(full.c_str());
  if (status != 0) {
    ADD_FAILURE() << "command failed (" << status << "): " << command;
    return "";
  }
  return ReadFile(scratch / "out");
}

std::string RunPython(const std::string& program, std::string_view input) {
  ScratchDir scratch;
  WriteFile(scratch / "program.py", program);
  return RunFilter("python3 '" + (scratch / "program.py").string() + "'", input);
}

bool HaveCommand(const char* name) {
  return std::system(("command -v " + std::string(name) + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace ruvivaz_test
