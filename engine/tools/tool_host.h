#pragma once
// What tools and gestures may ask of the engine they run in: the narrow editing interface.
// They read the sheet, the selection and the settings, pick through the engine's index,
// change the sheet only inside an edit (one undo step at commit, everything put back on
// rollback), and call the few engine operations a tool is the front end of.
#include "engine/model/change.h"
#include "engine/model/document.h"
#include "engine/geometry/placement.h"
#include "engine/geometry/ring_templates.h"
#include "engine/geometry/weld.h"
#include "engine/model/json.h"
#include "engine/render/render_style.h"
#include "engine/model/selection.h"
#include "engine/model/settings.h"
#include "engine/model/view_transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bondscape {

class FragmentRegistry;
class SpatialIndex;
struct SelectionView;
class ThemeVars;
struct LonePairRef;
struct RenderContext;

// An open edit of the sheet. Commit records one undo step when the sheet changed and emits
// one state record; rollback, or dropping it open, puts sheet and selection back exactly.
class Edit {
public:
    virtual ~Edit() = default;
    virtual void commit(unsigned changes = change::Document | change::Selection) = 0;
    virtual void rollback() = 0;
};

// Where the last rotation left the rotate handle: an offset from the selection centroid
// (model units), valid for exactly this atom set.
struct RotateMemory {
    std::set<int> atoms;
    Point offset;
};

class ToolHost {
public:
    // --- Reading -----------------------------------------------------------------------
    virtual const Mol& mol() const = 0;
    virtual const Selection& selection() const = 0;
    virtual ViewTransform view() const = 0;
    virtual const EditSettings& editSettings() const = 0;
    virtual const FragmentRegistry& fragments() const = 0;
    virtual const ThemeVars& theme() const = 0;
    virtual Json getAnimDbg() const = 0;
    virtual WeldTuning weldTuning() const = 0;
    // Contexts over this revision's cached graph and rings (valid until the sheet changes).
    virtual PlacementContext placementContext() const = 0;
    virtual RingContext ringContext() const = 0;
    virtual std::uint64_t revision(unsigned what = change::Document) const = 0;
    virtual double now() const = 0;
    virtual std::optional<std::string> armedFragmentLabel() const = 0;
    virtual const std::optional<Json>& armedTemplate() const = 0;
    virtual void disarmTemplate() = 0;

    // --- Picking ----------------------------------------------------------------------
    virtual const SpatialIndex& pickIndex() const = 0;
    // The multi-selection's outlines and rotate handle on screen.
    virtual const SelectionView& selectionView() const = 0;
    virtual std::optional<int> atomAtScreen(double px, double py) const = 0;
    virtual std::optional<int> bondAtScreen(double px, double py, double radius) const = 0;
    virtual std::vector<int> bondsNearScreen(double px, double py, double radius) const = 0;
    virtual std::optional<int> chargeOrbitHit(double px, double py) const = 0;
    virtual std::optional<int> radicalOrbitHit(double px, double py) const = 0;
    virtual std::optional<int> deltaOrbitHit(double px, double py) const = 0;
    virtual std::optional<LonePairRef> lpOrbitHit(double px, double py) const = 0;
    // The arrow tuning record, and a context of the current frame (mark positions, label
    // trims, rings) for arrow geometry; the context lives only during the call.
    virtual Json getArrowDbg() const = 0;
    virtual void withRenderContext(const std::function<void(const RenderContext&)>& use) const = 0;

    // --- Editing ----------------------------------------------------------------------
    // Begins an edit; edits begun while one is open join it.
    virtual std::unique_ptr<Edit> beginEdit() = 0;
    // The sheet to change: only while an edit is open.
    virtual Mol& mutableMol() = 0;
    // The selection; changing it alone needs no edit (the event's state record follows).
    virtual Selection& mutableSelection() = 0;
    // A tool's own settings (the arrow type its kind of arrow needs, say).
    virtual EditSettings& mutableEditSettings() = 0;
    // Redraws and emits after a change of the given kinds within an open edit (a drag).
    virtual void changed(unsigned what) = 0;
    virtual void render() = 0;
    // Asks for one more frame (an animation in a cue); allowed while painting.
    virtual void requestFrame() const = 0;
    virtual void emitState() = 0;
    virtual void setCamera(const Camera& cam) = 0;

    // --- Placement memory shared with the engine's operations ----------------------------
    virtual DirectedAngleMemory& directedAngleMemory() = 0;
    virtual RingAutoState& ringAutoState() = 0;
    virtual std::optional<ChainPress>& chainPress() = 0;
    virtual std::optional<RotateMemory>& rotateMemory() = 0;

    // --- Operations a tool is the front end of ------------------------------------------
    virtual bool weldAfterMove() = 0;
    virtual std::vector<int> placeRing(const RingPlan& plan) = 0;
    virtual std::optional<int> drawChain(double px, double py, std::optional<double> n,
                                         double theta, std::optional<int> startAtomId,
                                         std::optional<int> angleAnchorId) = 0;
    virtual bool stampTemplate(const Json& data, std::optional<double> px,
                               std::optional<double> py) = 0;
    virtual bool placeFragmentAt(double px, double py) = 0;
    virtual bool flipSelectedPiSide() = 0;
    virtual bool beginAtomLabelEdit(int id) = 0;
    virtual bool isFragmentAtom(int id) const = 0;
    virtual bool isPlaceholderAtom(int id) const = 0;
    // The atom drawn as a bare vertex while its first bond is drawn.
    virtual void setProvisionalVertex(std::optional<int> atomId) = 0;

    // --- Free objects: texts and brackets ------------------------------------------------
    // The frame's resolved look at the current zoom (text fonts, accent, label family).
    virtual FrameStyle frameStyle() const = 0;
    virtual bool beginTextEdit(std::optional<int> id, std::optional<double> px,
                               std::optional<double> py) = 0;
    virtual bool isEditingText() const = 0;
    virtual bool beginBracketLabelEdit(int id) = 0;
    virtual void switchTool(const std::string& name) = 0;

protected:
    ~ToolHost() = default;
};

} // namespace bondscape
