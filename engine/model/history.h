#pragma once
// Undo and redo over whole copies of the sheet document (its compact JSON text).
#include <string>
#include <vector>

namespace bondscape {

class History {
public:
    int limit() const { return limit_; }
    // The limit is already clamped; the oldest entries go at once until the stack fits.
    void setLimit(int limit);

    // Records the state before a change: the redo stack empties. Only a change that happened
    // is recorded, so nothing ever has to be taken back out.
    void record(std::string snapshot);

    bool canUndo() const { return !undo_.empty(); }
    bool canRedo() const { return !redo_.empty(); }
    // Swap `current` for the previous (next) state; false when there is none.
    bool undo(std::string& current);
    bool redo(std::string& current);

    const std::vector<std::string>& undoStack() const { return undo_; }
    const std::vector<std::string>& redoStack() const { return redo_; }
    void restore(std::vector<std::string> undo, std::vector<std::string> redo);
    void clear();

private:
    void trim();
    std::vector<std::string> undo_;
    std::vector<std::string> redo_;
    int limit_ = 100;
};

} // namespace bondscape
