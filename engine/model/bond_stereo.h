#pragma once
// The rule for putting a stereo style on a bond, in one place for the bond tool's click and
// drag and the selected bond's operation.
#include "engine/model/document.h"

#include <string>

namespace bondscape {

// "wedge", "hash", "wavy", "bold" or "dash".
bool isStereoKind(const std::string& kind);
// Wedges, hashes and wavy bonds are single bonds.
bool stereoForcesSingle(const std::string& kind);
// Puts the style on the bond: single for the kinds that force it; a bond that becomes bold
// starts with its outer line heavy, one already bold keeps which line is; any other style
// has no heavy line.
void applyStereo(Bond& bond, const std::string& kind);

} // namespace bondscape
