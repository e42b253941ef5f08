#pragma once
// The one gate every change to the sheet goes through:
//
//     EditTransaction tx(engine);
//     ... change the sheet ...
//     tx.commit(change::Geometry);
//
// Commit records one undo step when the sheet differs from where the transaction began and
// emits one state record. Rollback, or a transaction dropped without commit, puts the sheet
// back exactly (the selection keeps what still exists) and leaves the undo and redo stacks as
// they were: the stacks are only ever touched by a commit that changed something. Begin it
// before taking pointers into the sheet: beginning may end a held gesture, which puts back
// the sheet that gesture began on. A transaction begun inside another
// joins it: its commit hands its changes to the outer one, which records the one step.
#include "engine/model/change.h"
#include "engine/model/document.h"
#include "engine/tools/tool_host.h"

namespace bondscape {

class Engine;

class EditTransaction final : public Edit {
public:
    // Ends a held gesture first (cancelling it) unless the gesture itself is editing.
    explicit EditTransaction(Engine& engine);
    ~EditTransaction() override;
    EditTransaction(const EditTransaction&) = delete;
    EditTransaction& operator=(const EditTransaction&) = delete;

    // What changed decides which derived data is rebuilt; when in doubt, the default.
    void commit(unsigned changes = change::Document | change::Selection) override;
    void rollback() override;
    bool isOpen() const { return open_; }

private:
    Engine& engine_;
    Mol before_;
    bool open_ = true;
    bool outermost_ = true;
};

} // namespace bondscape
