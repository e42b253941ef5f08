// Engine operations of clean-up: Tidy Structure and the weld after a move.
#include "engine/engine.h"
#include "engine/geometry/cleanup.h"
#include "engine/geometry/weld.h"

namespace bondscape {

bool Engine::tidyStructure() {
    if (mol_.atoms.empty()) return false;
    Mol tidied = mol_;
    if (!bondscape::tidyStructure(tidied, sel_, edit_)) return false;
    recordStep();
    mol_ = std::move(tidied);
    changed();
    return true;
}

bool Engine::weldAfterMove() {
    const std::size_t before = mol_.atoms.size();
    if (!bondscape::weldAfterMove(mol_, edit_, weldTuning(), sel_)) return false;
    Json data = Json::object();
    data["merged"] = before - mol_.atoms.size();
    bugEvent("weld", data);
    return true;
}

} // namespace bondscape
