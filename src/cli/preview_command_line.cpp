/*
 * Declares the preview command's options and turns the parsed texts into a request.
 * AddPreviewCommand ties each option to a field of PreviewArguments, the parser fills those
 * fields, and PreviewRequestFrom then converts them to paths, so it must be called after parsing.
 */
#include "cli/preview_command_line.h"

#include "cli/argument_path.h"

namespace cli {

// CLI11 keeps references to the fields of `arguments` and writes to them while parsing, so that
// object must outlive the parse. The returned pointer belongs to `app`.
CLI::App* AddPreviewCommand(CLI::App& app, PreviewArguments& arguments) {
    CLI::App* preview = app.add_subcommand(
        "preview",
        "Writes MODEL (glTF or GLB) as a GLB with CLIP added as its first animation, named after CLIP's file, so "
        "any glTF viewer plays the clip on the character. MODEL keeps its meshes, skins, hierarchy, materials, "
        "textures, scene and animations; a .gltf MODEL's buffers and images are embedded (relative URIs inside its "
        "folder only).\n"
        "Channels reach MODEL's nodes by joint name, as the library matches them: a node's \"original_name\" extras, "
        "else its name, the first node of a name winning; joints MODEL lacks are listed and left out. Filler "
        "channels, the single key at 0.0001 s the library writes for a joint the clip does not animate, are left "
        "out, so those nodes keep MODEL's rest pose. Named morph weights (the \"_MorphTarget_\" holder's) go onto "
        "every mesh node whose \"targetNames\" extras carry those names, in that mesh's target order; its other "
        "targets keep the node's rest weights, and the clip's targets a mesh lacks are listed. Keys are read as "
        "the library reads them: every sampler as linear, cubic-spline channels not at all.");
    preview->add_flag("-a,--additive", arguments.additive,
                      "CLIP holds deltas against the rest pose: compose them onto MODEL's rest pose as the library "
                      "builds them (translation rest + delta, rotation rest * delta) so the preview shows the pose");
    preview
        ->add_option("-o,--output", arguments.output,
                     "The GLB to write (default: CLIP's name without .gz or .zlib and .glb or .gltf, plus "
                     ".preview.glb, beside CLIP)")
        ->type_name("OUT");
    // CLI11 fills positionals in the order they are added, so MODEL has to be declared before
    // CLIP; swapping the two calls would swap what users must type. Both are required, so parsing
    // fails when either is absent.
    preview->add_option("MODEL", arguments.model, "The character to show the clip on")->type_name("MODEL")->required();
    preview->add_option("CLIP", arguments.clip, "The clip: an optimised output or any clip the library reads")
        ->type_name("CLIP")
        ->required();
    return preview;
}

PreviewRequest PreviewRequestFrom(const PreviewArguments& arguments) {
    PreviewRequest request;
    request.model = PathFromArgument(arguments.model);
    request.clip = PathFromArgument(arguments.clip);
    // An empty text counts as no -o at all: request.output then keeps its default, which leaves
    // the choice of a path to later code.
    if (!arguments.output.empty()) {
        request.output = PathFromArgument(arguments.output);
    }
    request.additive = arguments.additive;
    return request;
}

}  // namespace cli
