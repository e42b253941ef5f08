#pragma once
// The demonstration structure: caffeine (1,3,7-trimethylxanthine).
#include "engine/model/document.h"

namespace bondscape {

Mol caffeineMol();

} // namespace bondscape
