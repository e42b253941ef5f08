/*
 * Brackets changes to the sheet between a copy taken at construction and a commit or rollback,
 * with nesting tracked through the engine's edit depth. An inner transaction only passes its
 * change flags outward. The outermost one compares serialized snapshots to decide whether to
 * record an undo step. Rollback restores the copy and cleans the selection.
 */
#include "engine/facade/edit_transaction.h"

#include "engine/model/bracket_members.h"
#include "engine/model/document_json.h"
#include "engine/facade/engine.h"
#include "engine/model/json_text.h"

namespace bondscape {

EditTransaction::EditTransaction(Engine& engine) : engine_(engine) {
    // A held gesture is cancelled only when no tool call is running, since during a tool call the
    // gesture is the one editing.
    if (engine_.gesture_ && engine_.toolCalls_ == 0) engine_.cancelGesture();
    outermost_ = engine_.editDepth_ == 0;
    ++engine_.editDepth_;
    before_ = engine_.mol_;
}

EditTransaction::~EditTransaction() {
    if (open_) rollback();
}

void EditTransaction::commit(unsigned changes) {
    if (!open_) return;
    open_ = false;
    --engine_.editDepth_;
    if (!outermost_) {
        engine_.pendingChanges_ |= changes;
        return;
    }
    changes |= engine_.pendingChanges_;
    engine_.pendingChanges_ = 0;
    pruneBracketAtoms(before_, engine_.mol_);
    std::string beforeText = molSnapshotText(before_);
    const bool changedSheet = beforeText != molSnapshotText(engine_.mol_);
    if (changedSheet) {
        Json data = Json::object();
        data["documentHash"] = hex8(fnv1aUtf16(beforeText));
        engine_.bugEvent("mutation_begin", data);
        engine_.history_.record(std::move(beforeText));
    }
    // An unchanged sheet drops the Document flag, so selection or view changes are still reported
    // without a document change.
    engine_.changed(changedSheet ? changes : changes & ~change::Document);
}

void EditTransaction::rollback() {
    if (!open_) return;
    open_ = false;
    --engine_.editDepth_;
    engine_.mol_ = std::move(before_);
    // The selection made meanwhile stays, less what went with the sheet's changes.
    engine_.cleanSelection();
    if (!outermost_) {
        engine_.revisions_.bump(change::Document | change::Selection);
        return;
    }
    engine_.pendingChanges_ = 0;
    engine_.changed(change::Document | change::Selection);
}

} // namespace bondscape
