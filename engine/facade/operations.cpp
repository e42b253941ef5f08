/*
 * Builds the one registry of all engine operations and serves calls by name over it. The registry
 * is a function-local static, filled on first use by each room's register function in the listed
 * order. C++ runs that initialisation once, even when the first calls are concurrent. Because add
 * throws on a repeated name, two rooms registering one name would make the first use throw.
 */
#include "engine/facade/operations.h"

#include "engine/facade/engine_operations.h"

namespace bondscape {

const OperationRegistry& engineOperations() {
    // The lambda fills a local registry and returns it, so the static is const from then on.
    static const OperationRegistry registry = [] {
        OperationRegistry r;
        registerEngineOperations(r);
        registerStateOperations(r);
        registerDocumentOperations(r);
        registerViewOperations(r);
        registerSettingsOperations(r);
        registerGeometryOperations(r);
        registerCleanupOperations(r);
        registerSelectionGeometryOperations(r);
        registerDrawingToolOperations(r);
        registerFragmentOperations(r);
        registerChemistryOperations(r);
        registerRenderOperations(r);
        registerSelectionOperations(r);
        registerClipboardOperations(r);
        registerInputOperations(r);
        registerLookupOperations(r);
        registerArrowOperations(r);
        registerObjectOperations(r);
        registerThemeOperations(r);
        registerStyleOperations(r);
        return r;
    }();
    return registry;
}

Json callOperation(Engine& engine, const std::string& name, const Json& args) {
    return engineOperations().call(engine, name, args);
}

std::vector<std::string> operationNames() {
    return engineOperations().names();
}

} // namespace bondscape
