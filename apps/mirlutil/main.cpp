// mirlutil: the mail store, the conversions and the mail host from the command line, for
// administrators, scripts, tests and benchmarks.
#include <cstdio>
#include <string_view>

#include "apps/mirlutil/command.h"

namespace {

using mirlutil::Command;

// Visits the tables in a fixed order: conversion, store, message, host, compose; help lists the
// commands in that order.
template <typename Visit>
void ForEachCommand(Visit visit) {
  for (auto table :
       {mirlutil::ConversionCommands(), mirlutil::StoreCommands(), mirlutil::MessageCommands(),
        mirlutil::HostCommands(), mirlutil::ComposeCommands()}) {
    for (const Command& command : table) visit(command);
  }
}

void PrintUsage(FILE* out) {
  std::fprintf(out, "usage: mirlutil COMMAND [ARGS...]\n\ncommands:\n");
  ForEachCommand([out](const Command& command) {
    std::fprintf(out, "  %.*s\n", static_cast<int>(command.usage.size()), command.usage.data());
  });
}

}  // namespace

int main(int argc, char** argv) {
  // With no command, the usage goes to stderr with status 2; help or --help prints it on stdout
  // with status 0.
  if (argc < 2 || std::string_view(argv[1]) == "help" || std::string_view(argv[1]) == "--help") {
    PrintUsage(argc < 2 ? stderr : stdout);
    return argc < 2 ? mirlutil::kUsageError : 0;
  }
  const std::string_view name = argv[1];
  const Command* found = nullptr;
  // The scan visits every entry without stopping, so if a name appeared twice the last match would
  // be run.
  ForEachCommand([&](const Command& command) {
    if (command.name == name) found = &command;
  });
  if (found == nullptr) {
    std::fprintf(stderr, "mirlutil: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return mirlutil::kUsageError;
  }
  // The command gets only the arguments after its name.
  const mirlutil::Args args(argv + 2, argv + argc);
  const int status = found->run(args);
  // A usage error from the command adds that command's own usage line on stderr.
  if (status == mirlutil::kUsageError) {
    std::fprintf(stderr, "usage: mirlutil %.*s\n", static_cast<int>(found->usage.size()),
                 found->usage.data());
  }
  return status;
}
