#include "animation/morph_target_names.h"

namespace Animation {
namespace {

MorphTargetNameTable& Table() {
    static MorphTargetNameTable table;
    return table;
}

}  // namespace

const MorphTargetNameTable& MorphTargetNames() { return Table(); }

void SetMorphTargetNames(const std::vector<std::string>& names) {
    MorphTargetNameTable& table = Table();
    if (&names != &table.list) {
        table.list = names;
    }
    table.index.clear();
    for (std::size_t slot = 0; slot < table.list.size(); ++slot) {
        table.index[table.list[slot]] = slot;
    }
}

}  // namespace Animation
