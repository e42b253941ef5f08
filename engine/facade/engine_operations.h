#pragma once
// Each room of the engine facade registers its public operations beside its code; the
// registry (operations.cpp) calls these once.
#include "engine/facade/engine.h"
#include "engine/facade/operation_registry.h"

namespace bondscape {

void registerEngineOperations(OperationRegistry& r);            // frame, history, tuning
void registerStateOperations(OperationRegistry& r);             // state records
void registerDocumentOperations(OperationRegistry& r);          // documents
void registerViewOperations(OperationRegistry& r);              // camera and grid
void registerSettingsOperations(OperationRegistry& r);          // tools and settings
void registerGeometryOperations(OperationRegistry& r);          // chains, rings, aromaticity
void registerCleanupOperations(OperationRegistry& r);           // tidy and joining
void registerSelectionGeometryOperations(OperationRegistry& r); // align, rotate, flip
void registerDrawingToolOperations(OperationRegistry& r);       // templates, stereo, charges
void registerFragmentOperations(OperationRegistry& r);          // fragments and placeholders
void registerChemistryOperations(OperationRegistry& r);         // chemistry and molfiles
void registerRenderOperations(OperationRegistry& r);            // pictures and mark positions
void registerSelectionOperations(OperationRegistry& r);         // selection
void registerClipboardOperations(OperationRegistry& r);         // structure clipboard
void registerInputOperations(OperationRegistry& r);             // picking
void registerLookupOperations(OperationRegistry& r);            // structure lookup
void registerArrowOperations(OperationRegistry& r);             // arrows
void registerObjectOperations(OperationRegistry& r);            // texts, pictures, brackets
void registerThemeOperations(OperationRegistry& r);             // themes and their defaults
void registerStyleOperations(OperationRegistry& r);             // item styles

} // namespace bondscape
