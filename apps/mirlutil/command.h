// mirlutil's subcommands. Each subsystem keeps its own table in its own file; main.cpp
// only joins the tables and dispatches.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirlutil {

using Args = std::vector<std::string>;  // the arguments after the subcommand's name

struct Command {
  std::string_view name;
  std::string_view usage;  // shown by "mirlutil help" and on a usage error
  int (*run)(const Args& args);
};

// Exit status of a command whose arguments are wrong; the caller prints the usage.
constexpr int kUsageError = 2;

std::span<const Command> ConversionCommands();  // conv, header-decode, b64enc, ...
std::span<const Command> StoreCommands();       // folders, count, import-mbox, ...
std::span<const Command> MessageCommands();     // list, show, parts
std::span<const Command> HostCommands();        // receive, waiting, send, outbox, ...
std::span<const Command> ComposeCommands();     // reply, forward

}  // namespace mirlutil
