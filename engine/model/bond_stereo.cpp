/*
 * Puts a stereo style on a bond, setting its order to single for the kinds that force it and
 * choosing which line of a bold bond is heavy.
 */
#include "engine/model/bond_stereo.h"

namespace bondscape {

bool isStereoKind(const std::string& kind) {
    return kind == "wedge" || kind == "hash" || kind == "wavy" || kind == "bold" || kind == "dash";
}

bool stereoForcesSingle(const std::string& kind) {
    return kind == "wedge" || kind == "hash" || kind == "wavy";
}

void applyStereo(Bond& b, const std::string& kind) {
    if (stereoForcesSingle(kind)) b.order = 1;
    if (kind == "bold") {
        // The old style is read here, before it is overwritten at the end, so a bond that is
        // already bold keeps its heavy line.
        if (b.stereo != "bold") b.boldPart = "outer";
    } else {
        b.boldPart.reset();
    }
    b.stereo = kind;
}

} // namespace bondscape
