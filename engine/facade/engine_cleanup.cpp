// Engine operations of clean-up: Tidy Structure and the weld after a move.
#include "engine/facade/edit_transaction.h"
#include "engine/facade/engine.h"
#include "engine/facade/engine_operations.h"
#include "engine/geometry/cleanup.h"
#include "engine/geometry/weld.h"

namespace bondscape {

// Tidies a copy. mol_ is replaced, inside a transaction, only when tidyStructure reports a change,
// so a no-op or failure leaves mol_ untouched.
bool Engine::tidyStructure() {
    if (mol_.atoms.empty()) return false;
    Mol tidied = mol_;
    if (!bondscape::tidyStructure(tidied, sel_, edit_)) return false;
    EditTransaction tx(*this);
    mol_ = std::move(tidied);
    tx.commit();
    return true;
}

bool Engine::weldAfterMove() {
    const std::size_t before = mol_.atoms.size();
    // Welds mol_ in place without opening an EditTransaction.
    if (!bondscape::weldAfterMove(mol_, edit_, weldTuning(), sel_)) return false;
    Json data = Json::object();
    // The merged count is the change in atom count, so 12 atoms before and 10 after gives 2.
    data["merged"] = before - mol_.atoms.size();
    bugEvent("weld", data);
    return true;
}

void registerCleanupOperations(OperationRegistry& r) {
    r.edit("tidyStructure", {}, [](Engine& e, const Args&) { return e.tidyStructure(); });
    r.add("getJoinPrompt", {}, [](Engine& e, const Args&) { return e.getJoinPrompt(); });
    r.edit("commitJoin", {}, [](Engine& e, const Args&) { return e.commitJoin(); });
    r.add("dismissJoin", {}, [](Engine& e, const Args&) { e.dismissJoin(); });
}

} // namespace bondscape
