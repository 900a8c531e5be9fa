/*
 * Builds the JSON report in a rapidjson buffer and returns it as a string ending in a newline.
 * What was asked for, the success flag and the error are written in either outcome; the
 * measurements follow only when there is a comparison to show. The helpers share one writer, and
 * each writes a key together with its complete value, so the order of the calls is the order of
 * the members in the text. A helper closes the objects and arrays it opens, and a new one has to
 * do the same or the members after it end up nested inside its value.
 */
#include "cli/compare/compare_json_report.h"

#include <cstdint>

#include "cli/shared/clip_channels.h"
#include "cli/shared/json_text.h"

namespace Cli {
namespace {

// Every curve is listed: the list was charged to its file's budget, which bounds the text too.
void WriteCurveList(JsonWriter& writer, const char* key, const std::vector<UnmatchedCurve>& curves) {
    // An empty list still gives the key with an empty array, so a reader can iterate over it
    // without testing for the member first.
    writer.Key(key);
    writer.StartArray();
    for (const UnmatchedCurve& curve : curves) {
        writer.StartObject();
        writer.Key("target");
        WriteText(writer, curve.name.target);
        writer.Key("path");
        writer.String(PathName(curve.name.path));
        writer.Key("checked");
        writer.Bool(curve.checked);
        writer.EndObject();
    }
    writer.EndArray();
}

// Counts go out as 64-bit integers rather than through a double, so large byte sizes keep their
// last digit.
void WritePair(JsonWriter& writer, const char* key, std::uint64_t original, std::uint64_t optimised) {
    writer.Key(key);
    writer.StartObject();
    writer.Key("original");
    writer.Uint64(original);
    writer.Key("optimised");
    writer.Uint64(optimised);
    writer.EndObject();
}

// Null members for the kind's location when every difference is 0.
void WriteLargest(JsonWriter& writer, Gltf::AnimationPath path, const LargestError& largest) {
    // The kind's name is itself the key, so the kinds become sibling members of the report instead
    // of entries in an array.
    writer.Key(PathName(path));
    writer.StartObject();
    writer.Key("curves");
    writer.Uint64(largest.curves);
    writer.Key("restPoseCurves");
    writer.Uint64(largest.restPoseCurves);
    writer.Key("maxError");
    WriteNumber(writer, largest.error);
    // The error of a rotation is a chord, so the angle is added beside it; the other kinds have no
    // angle and the member is left out, not set to null.
    if (path == Gltf::AnimationPath::Rotation) {
        writer.Key("maxErrorDegrees");
        WriteNumber(writer, ChordDegrees(largest.error));
    }
    writer.Key("overTolerance");
    writer.Uint64(largest.overTolerance);
    // Weights belong to a morph target rather than a joint, so the name of the location member
    // changes with the kind.
    writer.Key(path == Gltf::AnimationPath::Weights ? "target" : "joint");
    if (largest.target.empty()) {
        writer.Null();
    } else {
        WriteText(writer, largest.target);
    }
    writer.Key("time");
    // The time is tested by the target as well, since 0 is a real time at which a difference can
    // lie and could not mark a missing location.
    if (largest.target.empty()) {
        writer.Null();
    } else {
        WriteNumber(writer, largest.time);
    }
    writer.EndObject();
}

// These strings are part of the report's format. The return after the switch gives a value outside
// the enumerators a name too.
const char* ComparedWithName(ComparedWith with) {
    switch (with) {
        case ComparedWith::Curve: return "curve";
        case ComparedWith::OptimisedRestPose: return "optimisedRestPose";
        case ComparedWith::OriginalRestPose: return "originalRestPose";
    }
    return "curve";
}

// Serves both the worst curves and those over tolerance, keeping the order of the list it is
// given. The `over` flag is written as stored and is not worked out here from `error` or
// `measured`.
void WriteWorst(JsonWriter& writer, const char* key, const std::vector<CurveError>& worst) {
    writer.Key(key);
    writer.StartArray();
    for (const CurveError& curve : worst) {
        writer.StartObject();
        writer.Key("target");
        WriteText(writer, curve.name.target);
        writer.Key("path");
        writer.String(PathName(curve.name.path));
        writer.Key("maxError");
        WriteNumber(writer, curve.error);
        if (curve.name.path == Gltf::AnimationPath::Rotation) {
            writer.Key("maxErrorDegrees");
            WriteNumber(writer, ChordDegrees(curve.error));
        }
        writer.Key("time");
        WriteNumber(writer, curve.time);
        writer.Key("comparedWith");
        writer.String(ComparedWithName(curve.with));
        writer.Key("measured");
        WriteNumber(writer, curve.measured);
        writer.Key("overTolerance");
        writer.Bool(curve.over);
        writer.EndObject();
    }
    writer.EndArray();
}

}  // namespace

// Whether `data` is null decides `ok`, not whether `error` is empty, so a caller passes null for a
// comparison that failed.
std::string CompareJsonReport(const CompareRequest& request, const CompareReportData* data, const std::string& error) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    writer.StartObject();
    writer.Key("original");
    WritePath(writer, request.original);
    writer.Key("optimised");
    WritePath(writer, request.optimised);
    writer.Key("additiveSkeleton");
    if (request.additiveSkeleton) {
        WritePath(writer, *request.additiveSkeleton);
    } else {
        // The member is written as null when no skeleton was given, so its presence does not
        // depend on the request.
        writer.Null();
    }
    writer.Key("ok");
    writer.Bool(data != nullptr);
    WriteError(writer, error);
    if (data != nullptr) {
        const ClipComparison& comparison = data->comparison;
        for (const Gltf::AnimationPath path : kAnimationPaths) {
            // The path's enum value is the index into `largest`, so the array needs a slot for
            // each path in `kAnimationPaths`.
            WriteLargest(writer, path, comparison.largest[static_cast<std::size_t>(path)]);
        }
        writer.Key("level");
        writer.Uint(data->request.level);
        writer.Key("tolerance");
        WriteNumber(writer, Animation::ReductionTolerance(data->request.level));
        writer.Key("withinTolerance");
        writer.Bool(!OverTolerance(comparison));
        WritePair(writer, "keys", data->originalKeys.Keys(), data->optimisedKeys.Keys());
        WritePair(writer, "fillerKeys", data->originalKeys.filler, data->optimisedKeys.filler);
        WritePair(writer, "bytes", data->originalBytes, data->optimisedBytes);
        WriteCurveList(writer, "onlyInOriginal", comparison.onlyInOriginal);
        WriteCurveList(writer, "onlyInOptimised", comparison.onlyInOptimised);
        WriteWorst(writer, "worst", comparison.worst);
        WriteWorst(writer, "overTolerance", comparison.over);
        writer.Key("duplicateNames");
        writer.StartArray();
        for (const DuplicatedName& duplicate : data->duplicates) {
            writer.StartObject();
            writer.Key("name");
            WriteText(writer, duplicate.name);
            writer.Key("nodes");
            writer.Uint64(duplicate.nodes);
            writer.EndObject();
        }
        writer.EndArray();
        writer.Key("looksAdditive");
        writer.Bool(data->looksAdditive);
        writer.Key("uncomposedJoints");
        writer.StartArray();
        for (const std::string& joint : data->uncomposedJoints) {
            WriteText(writer, joint);
        }
        writer.EndArray();
    }
    writer.EndObject();
    // The buffer is local, so its text is copied out before the function returns; the size is
    // passed so that the copy does not depend on finding a terminator.
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

}  // namespace Cli
