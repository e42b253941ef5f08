/*
 * Removes stale atom ids from bracket member lists, comparing the step's sheet before and after by
 * bracket id.
 */
#include "engine/model/bracket_members.h"

#include <algorithm>
#include <unordered_set>

namespace bondscape {

bool pruneBracketAtoms(const Mol& before, Mol& after) {
    bool any = false;
    std::unordered_set<int> oldBrackets;
    for (const Bracket& b : before.brackets)
        oldBrackets.insert(b.id);
    for (Bracket& br : after.brackets) {
        // Brackets with no member list, or an empty one, are left as they are.
        if (!br.atomIds || br.atomIds->empty()) continue;
        const bool existed = oldBrackets.count(br.id) > 0;
        const std::size_t n = br.atomIds->size();
        // A bracket new in this step, such as a stamped template, is checked only against the new
        // sheet.
        std::erase_if(*br.atomIds, [&](int id) {
            return after.atomIndex(id) < 0 || (existed && before.atomIndex(id) < 0);
        });
        any = any || br.atomIds->size() != n;
    }
    return any;
}

} // namespace bondscape
