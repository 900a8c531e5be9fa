/*
 * Keeps the fixed list of facial morph names and turns it into a table that can be searched both
 * ways, slot to name and name to slot. MorphTargetNames builds that table from kFaceMorphTargets
 * on its first call and returns the same object on later ones, while BuildMorphTargetNameTable
 * makes a fresh table from whatever names it is given.
 */
#include "animation/morph_target_names.h"

namespace Animation {

// A name's position is its slot, so "browLowererL" is 0 and "browLowererR" is 1; inserting an
// entry in the middle renumbers every name behind it.
const std::array<std::string_view, kMorphTrackCount> kFaceMorphTargets = {
    "browLowererL", "browLowererR", "cheekPuffL", "cheekPuffR", "cheekRaiseL", "cheekRaiseR", "cheekSuckL",
    "cheekSuckR", "chinRaise", "chinRaiseUpperlipTweak", "c_eyeDown_eyeClosedL", "c_eyeDown_eyeClosedR",
    "c_eyeLeft_eyeClosedL", "c_eyeLeft_eyeClosedR", "c_eyeRight_eyeClosedL", "c_eyeRight_eyeClosedR",
    "c_eyeUp_eyeClosedL", "c_eyeUp_eyeClosedR", "c_eyesClosed50L", "c_eyesClosed50R", "c_jawDrop",
    "c_squintL_cheekRaiserL", "c_squintR_cheekRaiserR", "dimplerL", "dimplerR", "eyeClosedL", "eyeClosedR",
    "eyeDown", "eyeLeft", "eyeOpenL", "eyeOpenR", "eyeRight", "eyeUp", "innerBrowRaiseL", "innerBrowRaiseR",
    "jawClench", "jawLeft", "jawOpen", "jawRight", "jawThrust", "lidTightenerL", "lidTightenerR",
    "lipCornerDepressL", "lipCornerDepressR", "lipCornerInL", "lipCornerInR", "lipCornerPullL", "lipCornerPullR",
    "lipPress", "lipPucker", "lipStretchL", "lipStretchR", "lipTighten", "lipZipperL", "lipZipperR",
    "lowerLipDepressL", "lowerLipDepressR", "lowerLipFunnel", "lowerLipPuff", "lowerLipSuck", "lowerLipThickness",
    "lowerLipUpL", "lowerLipUpR", "nasolabialFurrowL", "nasolabialFurrowR", "neckFlexL", "neckFlexR",
    "noseDepressor", "noseWrinkleL", "noseWrinkleR", "nostrilCompressor", "nostrilDilator", "outerBrowRaiseL",
    "outerBrowRaiseR", "sharpLipPullL", "sharpLipPullR", "squintL", "squintR", "swallow", "upperLipDownL",
    "upperLipDownR", "upperLipFunnel", "upperLipPuff", "upperLipRaiseL", "upperLipRaiseR", "upperLipSuck",
    "upperLipThickness", "tongueCurlDown", "tongueCurlUp", "tongueDown", "tongueUp", "tongueIn", "tongueOut",
    "tongueLeft", "tongueRight", "tongueThick", "tongueThinner", "LookDown", "LookUp", "LookRight", "LookLeft",
    "Hat", "HideEar", "Mask",
};

MorphTargetNameTable BuildMorphTargetNameTable(std::span<const std::string_view> names) {
    MorphTargetNameTable table;
    // Copies the characters into owned strings, so the table stays valid after the viewed names
    // are gone.
    table.list.assign(names.begin(), names.end());
    for (std::size_t slot = 0; slot < table.list.size(); ++slot) {
        // Assigning in ascending order lets a later duplicate overwrite the earlier slot: for "a",
        // "b", "a" the index holds a=2 and b=1, while the list keeps all three.
        table.index[table.list[slot]] = slot;
    }
    return table;
}

const MorphTargetNameTable& MorphTargetNames() {
    static const MorphTargetNameTable table = BuildMorphTargetNameTable(kFaceMorphTargets);
    return table;
}

}  // namespace Animation
