/*
 * Renders a finished job as text for people or as a JSON object, and a whole run as a summary
 * line. Both per-file forms read the same outcome, but the human line of a failed file ends at its
 * error, while the JSON object still carries the figures. BatchTotals gathers the sums that the
 * summary prints. Nothing here writes to a stream: the strings go back to the caller.
 */
#include "cli/optimize/batch_report_format.h"

#include "cli/optimize/left_out_report.h"
#include "cli/shared/human_text.h"
#include "cli/shared/json_text.h"
#include "cli/shared/text_format.h"

namespace Cli {
namespace {

// "5551 -> 905", with the output's filler keys counted apart.
std::string KeysChange(const FileOutcome& outcome) {
    // The filler count is not folded into the second number; it is appended after a plus sign, and
    // only when it is above zero.
    std::string text = std::to_string(outcome.keysBefore.Keys()) + " -> " + std::to_string(outcome.keysAfter.Keys());
    if (outcome.keysAfter.filler > 0) {
        text += " + " + CountText(outcome.keysAfter.filler, "filler key");
    }
    return text;
}

}  // namespace

// A failed outcome may hold figures gathered before the failure. Returning early keeps them out,
// so the sums before and after cover the same files: a file of 5000 bytes that failed before any
// output was built would otherwise look like 5000 bytes saved.
void BatchTotals::Add(const FileOutcome& outcome) {
    if (!outcome.ok) {
        ++failed;
        return;
    }
    ++done;
    bytesBefore += outcome.statistics.bytesBefore;
    bytesAfter += outcome.statistics.bytesAfter;
    keysBefore += outcome.keysBefore.Keys();
    keysAfter += outcome.keysAfter.Keys();
    fillerKeysAfter += outcome.keysAfter.filler;
}

std::string HumanFileLine(const FileJob& job, const FileOutcome& outcome, bool dryRun, bool colour) {
    std::string line = HumanPathText(job.input);
    // Paths are compared by their text, not by the file they lead to, so "a.glb" and "./a.glb"
    // count as different and both are shown.
    if (job.output != job.input) {
        line += " -> " + HumanPathText(job.output);
    }
    if (!outcome.ok) {
        // The reset sequence directly follows the word, so the colour does not run on into the
        // reason. The figures and the note of what was left out are skipped for a failed file.
        return line + ": " + (colour ? "\x1b[31mFAILED\x1b[0m" : "FAILED") + ": " + HumanText(outcome.error) + "\n";
    }
    const Entry::ClipStatistics& statistics = outcome.statistics;
    line += ": " + CountText(statistics.joints, "joint");
    line += ", keys " + KeysChange(outcome);
    line += ", " + FormatBytes(statistics.bytesBefore) + " -> " + FormatBytes(statistics.bytesAfter);
    line += ", " + CountText(statistics.morphTargetsExported, "morph target");
    line += ", " + FormatDuration(outcome.milliseconds);
    if (dryRun) {
        line += " (not written)";
    }
    // The note is either empty or ends with its own newline, so it can be appended without a test
    // and leaves no blank line.
    return line + "\n" + LeftOutNote(statistics.leftOut);
}

std::string JsonFileLine(const FileJob& job, const FileOutcome& outcome, bool dryRun) {
    rapidjson::StringBuffer buffer;
    JsonWriter writer(buffer);
    const Entry::ClipStatistics& statistics = outcome.statistics;
    writer.StartObject();
    writer.Key("file");
    WritePath(writer, job.input);
    writer.Key("output");
    WritePath(writer, job.output);
    writer.Key("ok");
    writer.Bool(outcome.ok);
    WriteError(writer, outcome.error);
    writer.Key("written");
    // In a dry run a file can be ok without being written, so the two flags are reported apart.
    writer.Bool(outcome.ok && !dryRun);
    writer.Key("joints");
    writer.Uint64(statistics.joints);
    writer.Key("translationKeysBefore");
    writer.Uint64(statistics.translationKeysBefore);
    writer.Key("translationKeysAfter");
    writer.Uint64(statistics.translationKeysAfter);
    writer.Key("rotationKeysBefore");
    writer.Uint64(statistics.rotationKeysBefore);
    writer.Key("rotationKeysAfter");
    writer.Uint64(statistics.rotationKeysAfter);
    writer.Key("keysBefore");
    writer.Uint64(outcome.keysBefore.Keys());
    writer.Key("keysAfter");
    writer.Uint64(outcome.keysAfter.Keys());
    writer.Key("fillerKeysAfter");
    writer.Uint64(outcome.keysAfter.filler);
    writer.Key("morphTargetsExported");
    writer.Uint64(statistics.morphTargetsExported);
    writer.Key("bytesBefore");
    writer.Uint64(statistics.bytesBefore);
    writer.Key("bytesAfter");
    writer.Uint64(statistics.bytesAfter);
    writer.Key("milliseconds");
    WriteNumber(writer, outcome.milliseconds);
    // A failed file wrote nothing: there is nothing it left out.
    writer.Key("leftOut");
    if (outcome.ok) {
        WriteLeftOut(writer, statistics.leftOut);
    } else {
        writer.Null();
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

std::string HumanSummary(const BatchTotals& totals, double milliseconds, bool dryRun) {
    // The batch size is not stored; it is the sum of both counters, which works because Add raises
    // exactly one of them per outcome.
    std::string line = CountText(totals.done + totals.failed, "file") + ": " + std::to_string(totals.done) + " done, " +
                       std::to_string(totals.failed) + " failed";
    // Sums of nothing after a failed batch ("0 B -> 0 B") only say again that nothing was done.
    const bool failed = totals.failed > 0;
    // Without a failure the sums are printed even when they are zero. Bytes and keys are tested
    // separately, so a batch with failures whose good files held no keys still shows its bytes.
    // With 0 done and 2 failed, the duration directly follows the counts.
    if (!failed || totals.bytesBefore != 0 || totals.bytesAfter != 0) {
        line += "; " + FormatBytes(totals.bytesBefore) + " -> " + FormatBytes(totals.bytesAfter);
    }
    if (!failed || totals.keysBefore != 0 || totals.keysAfter != 0) {
        line += "; keys " + std::to_string(totals.keysBefore) + " -> " + std::to_string(totals.keysAfter);
    }
    if (totals.fillerKeysAfter > 0) {
        line += " + " + CountText(totals.fillerKeysAfter, "filler key");
    }
    line += "; " + FormatDuration(milliseconds);
    if (dryRun) {
        line += " (dry run: nothing written)";
    }
    return line + "\n";
}

}  // namespace Cli
