/*
 * Declares the preview subcommand to CLI11 and turns its parsed arguments into a PreviewRequest.
 * AddTo binds the options to the fields of one Arguments member, which CLI11 fills while parsing.
 * Parsed then builds the request from those fields and wraps it in a callable that runs
 * RunPreview, so it must be called after parsing.
 */
#include "cli/preview/preview_command_line.h"

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/preview/preview_command.h"
#include "cli/shared/argument_path.h"
#include "cli/shared/help_formatter.h"
#include "cli/shared/rename_option.h"

namespace Cli {
namespace {

class PreviewCommandLine final : public Subcommand {
public:
    CLI::App& AddTo(CLI::App& app) override;

    std::vector<const char*> PathOptions() const override { return {"--output", "--rename"}; }

    ParsedCommand Parsed() const override {
        // The request is built when Parsed is called and captured by value, so the callable stays
        // usable after this object is gone.
        return {[request = Request()](std::ostream& out, std::ostream& err) { return RunPreview(request, out, err); },
                {}};
    }

private:
    PreviewRequest Request() const;

    // The variables the options fill.
    struct Arguments {
        // An option that is not given leaves its string empty, which Request reads as absent.
        std::string model;
        std::string clip;
        std::string output;
        std::string rename;
        bool additive = false;
    };

    // CLI11 keeps references to these fields, so the object has to stay alive and in place from
    // AddTo until parsing ends.
    Arguments arguments_;
};

CLI::App& PreviewCommandLine::AddTo(CLI::App& app) {
    Arguments& arguments = arguments_;
    CLI::App* preview = app.add_subcommand("preview", "Writes a GLB that plays CLIP on MODEL in any glTF viewer");
    preview->add_flag("-a,--additive", arguments.additive,
                      "CLIP holds deltas against the rest pose: compose them onto MODEL's rest pose as the optimiser "
                      "builds them (translation rest + delta, rotation rest * delta) so the preview shows the pose");
    preview
        ->add_option("-o,--output", arguments.output,
                     "The GLB to write (default: CLIP's name without .gz or .zlib and .glb or .gltf, plus "
                     ".preview.glb, beside CLIP)")
        ->type_name("OUT");
    AddRenameOption(*preview, arguments.rename,
                    "Read CLIP's target names as face targets through MAP before they are matched to MODEL's "
                    "morph targets, each value scaled by its weight");
    // CLI11 fills positionals in the order they are added, so MODEL must be declared before CLIP.
    preview->add_option("MODEL", arguments.model, "The character to show the clip on (glTF or GLB)")->required();
    preview->add_option("CLIP", arguments.clip, "The clip: an optimised output or any clip the optimiser reads")
        ->required();
    SetHelpPage(*preview,
                {.usage = {kPreviewUsage},
                 .details = "MODEL keeps its meshes, skins, hierarchy, materials, textures, scene and animations; CLIP "
                           "comes first, named after its file. The clip's joints reach MODEL's nodes by name, as the "
                           "optimiser matches them, and its morph weights every mesh whose targets carry their names; "
                           "joints and targets MODEL lacks are listed. Joints the clip leaves still keep MODEL's rest "
                           "pose. A .gltf MODEL's buffers and images are embedded.",
                 .requiredOptions = {},
                 .footer = "Example:\n"
                           "  clipwright preview rig/character.glb clips/walk.glb\n"
                           "\n"
                           "Exit codes:\n"
                           "  0  the preview was written\n"
                           "  1  a file could not be read or written, or the report was lost\n"
                           "  2  the command line was not understood; no file was touched\n"});
    // The app owns the subcommand; the reference is valid as long as the app is.
    return *preview;
}

PreviewRequest PreviewCommandLine::Request() const {
    const Arguments& arguments = arguments_;
    PreviewRequest request;
    request.model = PathFromArgument(arguments.model);
    request.clip = PathFromArgument(arguments.clip);
    // Left unset, the output makes RunPreview fall back to a path derived from the clip. An
    // explicitly empty --output is treated the same way.
    if (!arguments.output.empty()) {
        request.output = PathFromArgument(arguments.output);
    }
    request.additive = arguments.additive;
    // Left unset, no map is read and the clip's target names are matched as they are.
    if (!arguments.rename.empty()) {
        request.renameMap = PathFromArgument(arguments.rename);
    }
    return request;
}

}  // namespace

std::unique_ptr<Subcommand> MakePreviewCommandLine() { return std::make_unique<PreviewCommandLine>(); }

}  // namespace Cli
