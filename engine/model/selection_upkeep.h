#pragma once
// Keeping selection slots honest when items disappear: arrows are addressed by position, so
// removing one shifts every later position.
#include "engine/model/document.h"
#include "engine/model/selection.h"

namespace bondscape {

// Removes arrows whose anchors no longer resolve (as dropDanglingArrows does) and moves the
// selected arrow positions along with the arrows that stay; selected arrows that go are
// deselected. The number of arrows removed.
int dropDanglingArrowsKeepingSelection(Mol& mol, Selection& sel);

} // namespace bondscape
