// Runs a fuzz target without libFuzzer, for compilers that have none (the
// test build): every file of the given corpus directories once, then inputs
// made by changing corpus entries at random (a fixed seed, so a run can be
// repeated), until a number of them or a time is reached. A finding aborts,
// as under libFuzzer; the input is written to standalone-crash first.
//
//   target [--mutations N] [--seconds S] [--seed X] DIR_OR_FILE...

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

std::vector<uint8_t> current;

void WriteCurrent(int) {
  if (std::FILE* f = std::fopen("standalone-crash", "wb")) {
    std::fwrite(current.data(), 1, current.size(), f);
    std::fclose(f);
  }
  std::signal(SIGABRT, SIG_DFL);
  std::abort();
}

void Run(const std::vector<uint8_t>& input) {
  current = input;
  // The target gets its own copy, exactly as long as the input, so that a
  // read past its end is seen by the address checker.
  std::vector<uint8_t> copy(input);
  LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

std::vector<uint8_t> Mutate(std::vector<uint8_t> in,
                            const std::vector<std::vector<uint8_t>>& corpus, std::mt19937& rng) {
  auto pick = [&rng](std::size_t n) {
    return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng);
  };
  const int edits = 1 + static_cast<int>(pick(8));
  for (int e = 0; e < edits; ++e) {
    switch (pick(7)) {
      case 0:  // flip a bit
        if (!in.empty()) in[pick(in.size())] ^= static_cast<uint8_t>(1u << pick(8));
        break;
      case 1:  // a random byte
        if (!in.empty()) in[pick(in.size())] = static_cast<uint8_t>(rng());
        break;
      case 2:  // an interesting byte
        if (!in.empty()) {
          static const uint8_t kInteresting[] = {0, 1, 2, 3, 4, 5, 0x0F, 0x10, 0x7F, 0x80, 0xFF};
          in[pick(in.size())] = kInteresting[pick(sizeof kInteresting)];
        }
        break;
      case 3:  // insert bytes
        in.insert(in.begin() + static_cast<std::ptrdiff_t>(pick(in.size() + 1)), 1 + pick(16),
                  static_cast<uint8_t>(rng()));
        break;
      case 4:  // erase bytes
        if (!in.empty()) {
          const std::size_t at = pick(in.size());
          const std::size_t n = std::min(in.size() - at, 1 + pick(16));
          in.erase(in.begin() + static_cast<std::ptrdiff_t>(at),
                   in.begin() + static_cast<std::ptrdiff_t>(at + n));
        }
        break;
      case 5:  // cut short
        if (!in.empty()) in.resize(pick(in.size()));
        break;
      default:  // splice in part of another entry
        if (!corpus.empty()) {
          const std::vector<uint8_t>& other = corpus[pick(corpus.size())];
          if (!other.empty()) {
            const std::size_t from = pick(other.size());
            const std::size_t n = std::min(other.size() - from, 1 + pick(64));
            in.insert(in.begin() + static_cast<std::ptrdiff_t>(pick(in.size() + 1)),
                      other.begin() + static_cast<std::ptrdiff_t>(from),
                      other.begin() + static_cast<std::ptrdiff_t>(from + n));
          }
        }
        break;
    }
  }
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  long mutations = 0;
  double seconds = 0;
  unsigned long seed = 1;
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mutations" && i + 1 < argc) {
      mutations = std::strtol(argv[++i], nullptr, 10);
    } else if (arg == "--seconds" && i + 1 < argc) {
      seconds = std::strtod(argv[++i], nullptr);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoul(argv[++i], nullptr, 10);
    } else {
      inputs.emplace_back(arg);
    }
  }

  std::vector<std::vector<uint8_t>> corpus;
  auto load = [&corpus](const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    corpus.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  for (const auto& p : inputs) {
    if (std::filesystem::is_directory(p)) {
      std::vector<std::filesystem::path> files;
      for (const auto& e : std::filesystem::directory_iterator(p))
        if (e.is_regular_file()) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) load(f);
    } else {
      load(p);
    }
  }

  std::signal(SIGABRT, WriteCurrent);
  Run({});
  for (const auto& entry : corpus) Run(entry);
  std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long done = 0;
  for (; done < mutations; ++done) {
    if (seconds > 0 && std::chrono::steady_clock::now() > end) break;
    const std::vector<uint8_t> base =
        corpus.empty()
            ? std::vector<uint8_t>{}
            : corpus[std::uniform_int_distribution<std::size_t>(0, corpus.size() - 1)(rng)];
    Run(Mutate(base, corpus, rng));
  }
  std::printf("%zu corpus inputs and %ld changed ones ran\n", corpus.size(), done);
  return 0;
}
