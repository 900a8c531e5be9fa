#pragma once
// One of the command's commands as the command line holds it: the options it adds, what its parsed
// arguments lack, and what they run.

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace Cli {

// What the parsed arguments of a command make: the run of its request, or why there is none.
struct ParsedCommand {
    std::function<int(std::ostream& out, std::ostream& err)> run;  // empty when usageError says what is wrong
    std::string usageError;
};

class Subcommand {
public:
    Subcommand() = default;
    Subcommand(const Subcommand&) = delete;
    Subcommand& operator=(const Subcommand&) = delete;
    virtual ~Subcommand() = default;

    // Adds the command's options to `app` and returns the app that holds them: a subcommand of `app`, or
    // `app` itself for the default command. CLI11 keeps pointers to the variables they fill, which live in
    // this object.
    virtual CLI::App& AddTo(CLI::App& app) = 0;

    // The options that take a path, in the order an empty one is reported: an empty value would read as
    // the option left out (an empty --output would replace every input in place).
    virtual std::vector<const char*> PathOptions() const = 0;

    // Once the arguments were parsed for this command, while its app is alive.
    virtual ParsedCommand Parsed() const = 0;
};

}  // namespace Cli
