/*
 * Puts a failure of the pipeline or of the skeleton load into words for the user. The failure code
 * selects which fields of the result are read; names taken from them are shortened and handed to
 * the Entry function that words the reason. The result itself is left unchanged, so shortening
 * works on copies.
 */
#include "cli/optimize/file_outcome.h"

#include <string>
#include <vector>

#include "cli/shared/failure_text.h"

namespace Cli {
namespace {

// An empty detail leaves the text as it is, without empty brackets. "write failed" with the detail
// "disk full" becomes "write failed (disk full)".
std::string WithDetail(std::string text, const std::string& detail) {
    if (!detail.empty()) {
        text += " (";
        text += detail;
        text += ")";
    }
    return text;
}

}  // namespace

std::string DescribeFailure(const Entry::ClipResult& result) {
    switch (result.failure) {
        case Entry::Failure::AnimationUnreadable:
            return WithDetail(Entry::FailureReason(result.failure),
                              LoadErrorDetail(result.loadError, result.missingExtension, result.parseFault));
        case Entry::Failure::AdditiveRefused:
        case Entry::Failure::ReductionRefused: {
            // The reason function takes the whole structure, so a copy is made to replace the name
            // in it.
            Entry::MergedNodes merged = result.merged;
            merged.name = ShortenedName(merged.name);
            return Entry::KeyTimesReason(result.failure, merged);
        }
        case Entry::Failure::AnimationTooLarge: return Entry::AnimationTooLargeReason(result.keyBudget);
        case Entry::Failure::ExternalBuffer: return Entry::ExternalBufferReason(ShortenedName(result.externalBuffer));
        case Entry::Failure::SkeletonUnreached: {
            std::vector<std::string> names;
            for (const Serialization::ItemName& item : result.unreached.listed) {
                // A node without a name is identified by its index, so index 7 becomes "node 7".
                names.push_back(item.name.empty() ? "node " + std::to_string(item.index) : ShortenedName(item.name));
            }
            return Entry::SkeletonUnreachedReason(names, result.unreached.more, result.unreached.scale);
        }
        case Entry::Failure::NonFiniteKey:
            return Entry::NonFiniteKeyReason(ShortenedName(result.nonFiniteKey.target), result.nonFiniteKey.path,
                                             result.nonFiniteKey.time);
        case Entry::Failure::NoSuchAnimation: {
            const Entry::AnimationChoice& asked = result.askedAnimation;
            Entry::AnimationList animations = result.animations;
            for (Serialization::ItemName& item : animations.listed) {
                item.name = ShortenedName(item.name);
            }
            // The flag tells the wording whether the user asked by name or by index. The text
            // alone cannot: an animation named "2" and the index 2 both arrive as "2".
            return Entry::NoSuchAnimationReason(asked.name ? ShortenedName(*asked.name) : std::to_string(asked.index),
                                                asked.name.has_value(), animations);
        }
        case Entry::Failure::WriteFailed:
            return WithDetail(Entry::FailureReason(result.failure), WriteErrorDetail(result.writeError));
        // The remaining codes get their fixed reason. A new code that carries details needs a case
        // of its own, or those details are silently dropped.
        default: return Entry::FailureReason(result.failure);
    }
}

std::string DescribeSkeletonFailure(const Entry::SkeletonLoad& load, const std::string& skeletonPath) {
    // The limit is spelled out in the message and not taken from a constant, so a change of the
    // limit has to be repeated here.
    if (load.failure == Entry::Failure::SkeletonTooLarge) {
        return "the skeleton " + skeletonPath + " could not be used: it has more than 1024 distinct joint names";
    }
    const std::string detail = LoadErrorDetail(load.loadError, load.missingExtension, load.parseFault);
    return "the skeleton " + skeletonPath + " could not be read" + (detail.empty() ? "" : ": " + detail);
}

}  // namespace Cli
