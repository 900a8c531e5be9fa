/*
 * Binds the inspect options to the members of one subcommand object, then turns the filled members
 * into a runnable command. AddTo gives the parser references to those members, so the object has
 * to outlive parsing, and Parsed is only meaningful once parsing has filled them. The command that
 * Parsed returns passes the finished request on to RunInspect with the streams it is given.
 */
#include "cli/inspect/inspect_command_line.h"

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/inspect/inspect_command.h"
#include "cli/shared/argument_path.h"
#include "cli/shared/help_formatter.h"
#include "cli/shared/rename_option.h"

namespace Cli {
namespace {

constexpr const char* kInspectFooter =
    "Examples:\n"
    "  clipwright inspect clips/walk.glb\n"
    "  clipwright inspect --json -r clips\n"
    "\n"
    "Exit codes:\n"
    "  0  every file was summarised\n"
    "  1  a file could not be loaded, or the report was lost\n"
    "  2  the command line was not understood\n";

class InspectCommandLine final : public Subcommand {
public:
    CLI::App& AddTo(CLI::App& app) override {
        CLI::App* inspect = app.add_subcommand("inspect", "Summarises glTF clips: joints, channels, keys, morph targets");
        inspect->add_flag("--json", json_, "One JSON object per file on stdout");
        inspect->add_flag("-r,--recursive", recursive_, "A folder FILE also stands for the clips in its subfolders");
        AddRenameOption(*inspect, rename_, "Read the files' target names as face targets through MAP");
        // The vector target lets FILE take several values, and required() refuses a command line
        // with none, which keeps InspectRequest::files from being empty.
        inspect->add_option("FILE", files_,
                            "The files to summarise. A folder stands for the .glb and .gltf files in it (also .gz or "
                            ".zlib); on Windows * and ? are expanded")
            ->required();
        SetHelpPage(*inspect, {.usage = {kInspectUsage}, .details = {}, .requiredOptions = {}, .footer = kInspectFooter});
        return *inspect;
    }

    std::vector<const char*> PathOptions() const override { return {"--rename"}; }

    ParsedCommand Parsed() const override {
        InspectRequest request{PathsFromArguments(files_), recursive_, json_, {}};
        // An empty rename_ leaves renameMap unset, so having no map stays distinct from having a
        // path.
        if (!rename_.empty()) {
            request.renameMap = PathFromArgument(rename_);
        }
        // The request is captured by value, so the command stays usable after this object is gone.
        return {[request](std::ostream& out, std::ostream& err) { return RunInspect(request, out, err); }, {}};
    }

private:
    std::vector<std::string> files_;
    bool recursive_ = false;
    bool json_ = false;
    std::string rename_;
};

}  // namespace

std::unique_ptr<Subcommand> MakeInspectCommandLine() { return std::make_unique<InspectCommandLine>(); }

}  // namespace Cli
