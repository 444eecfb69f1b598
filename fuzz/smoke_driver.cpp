// Runs a fuzz target without libFuzzer: the seed files of a folder (second argument)
// and then a fixed number of inputs mutated from them with a fixed-seed generator, so a
// crash or sanitizer report found here can be replayed exactly.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Each directory entry becomes one seed; an unreadable folder gives none, and then a single empty
// seed keeps the random pick in main from dividing by zero.
std::vector<std::string> LoadSeeds(const char* dir) {
  std::vector<std::string> seeds;
  if (dir != nullptr) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      std::ifstream in(entry.path(), std::ios::binary);
      seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  if (seeds.empty()) seeds.emplace_back("");
  return seeds;
}

// One to eight edits: insert a byte, overwrite one, erase one to four, or insert a copy of a
// prefix; an overwrite or erase at the end falls through to the prefix copy.
std::string Mutate(const std::string& seed, std::mt19937& random) {
  std::string input = seed;
  const int steps = 1 + static_cast<int>(random() % 8);
  for (int i = 0; i < steps; ++i) {
    const unsigned choice = random() % 4;
    const size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    const char byte = static_cast<char>(random() & 0xFF);
    if (choice == 0 || input.empty()) {
      input.insert(at, 1, byte);
    } else if (choice == 1 && at < input.size()) {
      input[at] = byte;
    } else if (choice == 2 && at < input.size()) {
      input.erase(at, 1 + random() % 4);
    } else {
      input.insert(at, input.substr(0, random() % (input.size() + 1)));
    }
  }
  // Prefix copies can double the size each step.
  if (input.size() > 65536) input.resize(65536);
  return input;
}

}  // namespace

int main(int argc, char** argv) {
  // Mutated runs, 10000 by default.
  const long runs = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10000;
  std::vector<std::string> corpus = LoadSeeds(argc > 2 ? argv[2] : nullptr);
  for (const std::string& seed : corpus) {
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(seed.data()), seed.size());
  }
  // Fixed seed: the same folder and run count replay the same inputs.
  std::mt19937 random(12345);
  for (long run = 0; run < runs; ++run) {
    std::string input = Mutate(corpus[random() % corpus.size()], random);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    // Every 97th input from run 0 joins the corpus, up to 256 entries, so later mutations build on
    // earlier ones.
    if (corpus.size() < 256 && run % 97 == 0) corpus.push_back(std::move(input));
  }
  return 0;
}
