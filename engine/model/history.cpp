/*
 * Keeps two stacks of document snapshots. record pushes the state from before a change and empties
 * redo. undo and redo each move the caller's current text onto the opposite stack and hand back
 * the top of their own. Only the undo stack is held to the limit.
 */
#include "engine/model/history.h"

namespace bondscape {

void History::setLimit(int limit) {
    limit_ = limit;
    trim();
}

void History::trim() {
    // Erases from the front so the newest entries stay: with limit 3 and 5 entries, the oldest 2
    // go.
    if (undo_.size() > static_cast<std::size_t>(limit_))
        undo_.erase(undo_.begin(), undo_.end() - limit_);
}

void History::record(std::string snapshot) {
    undo_.push_back(std::move(snapshot));
    trim();
    redo_.clear();
}

bool History::undo(std::string& current) {
    if (undo_.empty()) return false;
    redo_.push_back(std::move(current));
    current = std::move(undo_.back());
    undo_.pop_back();
    return true;
}

bool History::redo(std::string& current) {
    if (redo_.empty()) return false;
    // Not trimmed here: the next recorded step trims.
    undo_.push_back(std::move(current));
    current = std::move(redo_.back());
    redo_.pop_back();
    return true;
}

void History::restore(std::vector<std::string> undo, std::vector<std::string> redo) {
    undo_ = std::move(undo);
    redo_ = std::move(redo);
}

void History::clear() {
    undo_.clear();
    redo_.clear();
}

} // namespace bondscape
