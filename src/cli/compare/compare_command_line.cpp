/*
 * Binds the compare options to the fields of one object and turns them into a CompareRequest.
 * AddTo hands the parser references to those fields, so the object has to stay alive until parsing
 * ends. Only then does Parsed make sense: it takes a snapshot through Request and wraps it in a
 * callable, and the comparison itself starts when that callable is run with its two streams.
 */
#include "cli/compare/compare_command_line.h"

#include <algorithm>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "cli/compare/compare_command.h"
#include "cli/shared/argument_path.h"
#include "cli/shared/help_formatter.h"
#include "cli/shared/rename_option.h"
#include "entry/pipeline.h"

namespace Cli {
namespace {

constexpr const char* kCompareFooter =
    "Examples:\n"
    "  clipwright compare originals/walk.glb clips/walk.glb\n"
    "  clipwright compare --html walk.html -l 1 originals/walk.glb clips/walk.glb\n"
    "  clipwright compare -a -s rig/skeleton.glb originals/walk.glb clips/walk.glb\n"
    "\n"
    "Exit codes:\n"
    "  0  compared\n"
    "  1  a file could not be loaded or holds no animation, the page could not be\n"
    "     written, or the report was lost\n"
    "  2  the command line was not understood; no file was touched\n";

class CompareCommandLine final : public Subcommand {
public:
    CLI::App& AddTo(CLI::App& app) override {
        CLI::App* compare =
            app.add_subcommand("compare", "Reports what optimising cost: the largest error per channel kind");
        compare->add_flag("--json", json_, "The comparison as one JSON object on stdout");
        CLI::Option* skeletonOption =
            compare->add_option("-s,--skeleton", skeleton_,
                                "With --additive, the skeleton the clip was made additive against")
                ->type_name("SKELETON");
        // Flag and skeleton option need each other, here and in the statement below, so giving one
        // alone is a parse error. Request relies on this when it reads skeleton_ after testing
        // only additive_.
        compare->add_flag("-a,--additive", additive_,
                          "OPTIMISED holds additive deltas: compose them onto SKELETON's rest pose (translation rest + "
                          "delta, rotation rest * delta, as the optimiser builds them) before comparing. Without it, "
                          "an additive output compared with its original gives nonsense. Needs --skeleton")
            ->needs(skeletonOption);
        // Looked up by name, so it has to follow the registration of --additive; the parser throws
        // for a name it does not know yet.
        skeletonOption->needs("--additive");
        compare->add_option("--html", html_,
                            "Also write the comparison as a self-contained HTML page with plots (opens offline)")
            ->type_name("FILE");
        compare->add_option("-l,--level", level_,
                            "The level OPTIMISED was made at (a file does not record it), whose promise each curve is "
                            "held to: tolerance 0 at 0 and 1, 1e-7 at 2, 1e-6 at 3, 1e-5 at 4 and above (default 4)")
            ->type_name("LEVEL")
            ->default_val(4);
        compare->add_flag("--check", check_,
                          "Exit 1 when a curve is over what the level promises, and name the curves (for scripts)");
        AddRenameOption(*compare, rename_,
                        "Read ORIGINAL's target names as face targets through MAP, as the optimising run read them "
                        "(OPTIMISED already bears the face names)");
        compare->add_option("ORIGINAL", original_, "The clip before optimisation")->required();
        compare->add_option("OPTIMISED", optimised_, "The clip after optimisation")->required();
        SetHelpPage(*compare, {.usage = {kCompareUsage}, .details = {}, .requiredOptions = {}, .footer = kCompareFooter});
        return *compare;
    }

    // The options whose values go through PathFromArgument in Request; the two positional paths
    // are not listed.
    std::vector<const char*> PathOptions() const override { return {"--html", "--skeleton", "--rename"}; }

    // The capture calls Request at once, so the callable owns its own copy of the request and does
    // not refer back to this object. Called before parsing, it would capture the defaults.
    ParsedCommand Parsed() const override {
        return {[request = Request()](std::ostream& out, std::ostream& err) { return RunCompare(request, out, err); },
                {}};
    }

private:
    CompareRequest Request() const {
        CompareRequest request;
        request.original = PathFromArgument(original_);
        request.optimised = PathFromArgument(optimised_);
        request.json = json_;
        // A skeleton in the request is what marks the run as additive for the reports; there is no
        // separate flag.
        if (additive_) {
            request.additiveSkeleton = PathFromArgument(skeleton_);
        }
        // An empty string stands for an option that was not given, and leaves the request's member
        // unset. The rename map below works the same way.
        if (!html_.empty()) {
            request.html = PathFromArgument(html_);
        }
        // The number arrives as typed, in a long long; ClampLevel turns it into the level that the
        // request carries.
        request.level = Entry::ClampLevel(level_);
        request.check = check_;
        if (!rename_.empty()) {
            request.renameMap = PathFromArgument(rename_);
        }
        return request;
    }

    std::string original_;
    std::string optimised_;
    bool json_ = false;
    bool additive_ = false;
    std::string skeleton_;
    std::string html_;
    // Same value as default_val in AddTo; change the two together, as the help text names it too.
    long long level_ = 4;
    bool check_ = false;
    std::string rename_;
};

}  // namespace

std::unique_ptr<Subcommand> MakeCompareCommandLine() { return std::make_unique<CompareCommandLine>(); }

}  // namespace Cli
