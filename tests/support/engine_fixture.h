#pragma once
// An engine on a headless 1000 × 700 surface, with helpers to put a sheet on it.
#include "engine/facade/headless_host.h"
#include "engine/model/json_text.h"

#include <gtest/gtest.h>
#include <memory>

namespace bondscape::test {

class EngineTest : public ::testing::Test {
protected:
    HeadlessHost host{1000, 700};
    Engine engine{host};

    // Replaces the sheet with `mol` (JSON text of the document's `mol`), history emptied.
    void load(const std::string& molText) {
        auto mol = parseJsonText(molText);
        ASSERT_TRUE(mol) << molText;
        Json record = Json::object();
        record["mol"] = *mol;
        ASSERT_TRUE(engine.importDoc(record)) << molText;
    }
    int undoCount() const { return engine.getHistoryState()["undoCount"].get<int>(); }
};

} // namespace bondscape::test
