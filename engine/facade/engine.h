#pragma once
// The editor engine of one drawing surface: it owns the sheet document, the selection, the
// camera, the settings and the undo history, takes plain input events, and emits one state
// record after every change. Its methods stay thin and delegate to the rooms beside it.
#include "engine/model/change.h"
#include "engine/chemistry/fragments.h"
#include "engine/model/clipboard_record.h"
#include "engine/model/document.h"
#include "engine/facade/engine_state.h"
#include "engine/geometry/arrange.h"
#include "engine/geometry/fragment_geometry.h"
#include "engine/geometry/placement.h"
#include "engine/geometry/ring_cache.h"
#include "engine/geometry/ring_templates.h"
#include "engine/geometry/spatial_index.h"
#include "engine/geometry/weld.h"
#include "engine/model/history.h"
#include "engine/model/json.h"
#include "engine/render/frame.h"
#include "engine/render/image_draw.h"
#include "engine/render/picture_export.h"
#include "engine/render/render_style.h"
#include "engine/render/scene_data.h"
#include "engine/render/theme_vars.h"
#include "engine/model/selection.h"
#include "engine/model/settings.h"
#include "engine/themes/theme_record.h"
#include "engine/tools/gesture.h"
#include "engine/tools/input_events.h"
#include "engine/tools/selection_view.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"
#include "engine/tools/wheel_zoom.h"
#include "engine/model/view_transform.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bondscape {

class Surface;

// What the engine needs from the widget (or off-screen stand-in) that shows it.
class SurfaceHost {
public:
    virtual ~SurfaceHost() = default;
    virtual double surfaceWidth() const = 0; // logical pixels
    virtual double surfaceHeight() const = 0;
    virtual double displayPixelRatio() const { return 1; }
    virtual void requestRedraw() {}
    virtual void setCursor(const std::string& /*name*/) {}
};

struct EngineOptions {
    std::string cpk = "none";
};

class Engine : private ToolHost {
    friend class EditTransaction;

public:
    // Told after every change: the new state record and the kinds of change since the last
    // one (change.h; a new subscriber is told change::Everything).
    using StateCallback = std::function<void(const EngineState& state, unsigned changes)>;
    // Notifications raised on the surface ("molvane-click", "molvane-cursor") and the
    // diagnostic events for the bug reporter ("bondscape-bug-event").
    using NotifyCallback = std::function<void(std::string_view name, const Json& detail)>;

    explicit Engine(SurfaceHost& host, EngineOptions options = {}, StateCallback onChange = {});
    virtual ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // --- Frame ---------------------------------------------------------------------------
    void render() override;       // ask the host for a redraw
    void resize();                // re-read the surface size
    void paint(Surface& surface); // draw the whole frame (called by the host)
    double devicePixelRatio() const;
    ThemeVars& theme() { return theme_; }
    const ThemeVars& theme() const override { return theme_; }

    // --- State ---------------------------------------------------------------------------
    Json getState() const;           // the pull record; emits nothing
    int subscribe(StateCallback cb); // called at once with the last record
    void unsubscribe(int id);
    const EngineState& state() const { return state_; } // the last record emitted
    const Json& lastState() const;                      // the same as scripts read it
    void setNotifyCallback(NotifyCallback cb) { notify_ = std::move(cb); }
    Json getBugDiagnostics() const;

    // --- Documents -----------------------------------------------------------------------
    std::string exportMolvane() const;
    Json exportDoc() const;
    bool importDoc(const Json& record); // false (nothing changed) when the record is invalid
    // Replaces the sheet with one already read (a file, a picture, a tab's snapshot): document,
    // names, view, theme and both history stacks as the snapshot holds them, then the view
    // fitted to the drawing when `fit` (a structure file has no view of its own).
    void openSheet(SheetSnapshot sheet, bool fit);
    void newDoc();
    void clear();
    Json getMol() const;
    const Mol& mol() const override { return mol_; }
    void loadMolData(const Json& data, std::optional<double> zoom = std::nullopt);
    void loadCaffeine();

    // --- Themes --------------------------------------------------------------------------
    // Applies the embedded record, else the built-in or user theme with the key: its theme
    // variables (every other one a theme controls is removed), its text and fill defaults, and
    // it becomes the current theme that documents carry. False when there is no such theme.
    bool applyJournalStyle(const std::string& key, const Json& embeddedStyle = nullptr,
                           bool preserveExisting = false);
    // Clears the default item styles; the text defaults {size, bold, italic, underline, align}
    // and the fill colour `fill`. Unless preserving, texts still showing the previous text
    // defaults take the new ones (one step).
    void setThemeDefaults(const Json& options, bool preserveExisting);
    Json getDocumentTheme() const; // {key, style}
    // Sets one theme variable of the document (a style panel stepper) and redraws.
    void setThemeVariable(const std::string& name, const std::string& value);
    // A document's theme record ({key, style?}); a missing or unknown one gives "default".
    void applyDocumentTheme(const Json& value);
    // The user's saved themes, which keys are looked up in after the built-ins.
    void setCustomThemes(std::vector<ThemeRecord> themes) { customThemes_ = std::move(themes); }
    const std::vector<ThemeRecord>& customThemes() const { return customThemes_; }
    const std::string& currentThemeKey() const { return themeKey_; }
    const ThemeRecord& currentTheme() const { return themeRecord_; }
    // Told after every theme application (the window follows the dark flag and palette).
    void setThemeListener(std::function<void(const ThemeRecord&)> listener) {
        themeListener_ = std::move(listener);
    }

    // --- History -------------------------------------------------------------------------
    void setHistoryLimit(const Json& n);
    bool undo();
    bool redo();
    Json getHistoryState() const;

    // --- View ----------------------------------------------------------------------------
    void zoomIn();
    void zoomOut();
    void setZoom(double z);
    double getZoom() const { return cam_.zoom; }
    void resetView();
    void panBy(double dx, double dy);
    bool fitDrawing();
    bool fitSelection();
    void toggleGrid();
    void setGrid(bool on);
    Json getCamera() const;
    const Camera& camera() const { return cam_; }
    ViewTransform view() const override;
    void setNavigationPrefs(const Json& prefs);

    // --- Settings ------------------------------------------------------------------------
    void setTool(const std::string& name);
    const std::string& getTool() const { return edit_.tool; }
    void setElement(const std::string& symbol);
    const std::string& getElement() const { return edit_.element; }
    void setLassoMode(const std::string& mode);
    const std::string& getLassoMode() const { return edit_.lassoMode; }
    void setPickMode(bool on);
    bool getPickMode() const { return pickMode_; }
    bool setBondOrder(int n);
    void setDrawStereo(const std::string& kind);
    Json getDrawStereo() const;
    void setDraw3DStep(const Json& n);
    int getDraw3DStep() const { return edit_.draw3DStep; }
    void setBondLength(double n);
    double getBondLength() const { return edit_.bondLen; }
    void setRingBondLength(double n);
    double getRingBondLength() const { return edit_.ringBondLen; }
    void setSnap(bool on);
    bool getSnap() const { return edit_.snapOn; }
    void setSnapGeometry(const std::string& mode);
    const std::string& getSnapGeometry() const { return edit_.snapGeometry; }
    void setSnapAngle(double deg);
    void setWeld(bool on);
    bool getWeld() const { return edit_.weldOn; }
    void setChainMode(bool on);
    bool getChainMode() const { return edit_.chainMode; }
    void setChainLen(double n);
    int getChainLen() const { return edit_.chainLen; }
    void setRingSize(int n);
    void setAromatic(bool on);
    void setChargeMode(const std::string& mode);
    const std::string& getChargeMode() const { return edit_.chargeMode; }
    void setEraseMode(const std::string& mode);
    const std::string& getEraseMode() const { return edit_.eraseMode; }
    void setEraseWhole(bool on);
    bool getEraseWhole() const { return edit_.eraseWhole; }
    void setEraseBrushR(const Json& r);
    double getEraseBrushR() const { return edit_.eraseBrushR; }
    void setArrowType(const std::string& type);
    const std::string& getArrowType() const { return edit_.arrowType; }
    void setArrowColor(const std::string& color);
    Json getArrowColor() const;
    void setDefaultCurveKind(const std::string& kind);
    const std::string& getDefaultCurveKind() const { return edit_.defCurveKind; }
    void setBracketLabel(const std::string& label);
    void setFillColor(const std::string& color);
    const std::string& getFillColor() const { return edit_.fillColor; }
    void setCPKMode(const std::string& mode);
    const std::string& cpkMode() const { return display_.cpkMode; }
    void setImplicitHydrogens(bool on);
    void setElementClearance(const std::string& mode);
    const std::string& getElementClearance() const { return display_.elementClearance; }
    void setValenceWarnings(bool on);
    bool getValenceWarnings() const { return display_.showValenceWarnings; }
    const EditSettings& editSettings() const override { return edit_; }
    const DisplaySettings& displaySettings() const { return display_; }

    // --- Tuning records ------------------------------------------------------------------
    Json getRingDbg() const { return ringDbg_; }
    void setRingDbg(const std::string& key, const Json& value);
    Json getArrowDbg() const override { return arrowDbg_; }
    void setArrowDbg(const std::string& key, const Json& value);
    // The curve of the single selected arrow as its drawing builds it (ends, controls, apex,
    // normal, bow, chord; for reaction arrows the ends, peak and bow), or null.
    Json getArrowCurveDbg() const;
    // Toggles `flipped` of the single selected arrow (not a symbol); one step. False without one.
    bool flipSelectedArrow();
    // Arrow preferences: snap radii and priority, the free-arrow angle, curve families, bow
    // roundness, the short-arrow curl, the drawing gesture and the side rules; each key applied
    // only when present.
    Json getAdvancedArrowDefaults() const;
    void setAdvancedArrowDefaults(const Json& options);
    bool clearArrows(); // one step; false when there are none
    Json getRenderDbg() const { return renderDbg_; }
    void setRenderDbg(const std::string& key, const Json& value);
    Json getWeldDbg() const { return weldDbg_; }
    void setWeldDbg(const std::string& key, const Json& value);
    Json getAnimDbg() const override { return animDbg_; }
    void setAnimDbg(const std::string& key, const Json& value);

    // --- Geometry: placement, chains, rings, aromaticity ---------------------------------
    void setAromCircle(bool on);
    bool getAromCircle() const { return edit_.aromCircle; }
    bool displayResonanceForm();
    bool flipSelectedPiSide() override;
    // The directed angle (radians) from the atom toward the screen point; 0 for no atom.
    double getSnapAngle(int atomId, double px, double py);
    // A free chain at the screen point aimed along 0 rad; the id of its first atom.
    std::optional<int> drawChainAt(double px, double py, std::optional<double> n = std::nullopt);
    bool cancelChainAnchor();
    bool hasChainAnchor() const { return chainPress_.has_value(); }
    // For the tools: contexts over this revision's cached graph and rings (valid until the
    // sheet next changes), and the state placement keeps between pointer events.
    PlacementContext placementContext() const override;
    RingContext ringContext() const override;
    DirectedAngleMemory& directedAngleMemory() override { return dirMemory_; }
    RingAutoState& ringAutoState() override { return ringAuto_; }
    std::optional<ChainPress>& chainPress() override { return chainPress_; }
    // Records one step and lays a chain (see chainGhostPts); the id of its first atom.
    std::optional<int> drawChain(double px, double py, std::optional<double> n, double theta,
                                 std::optional<int> startAtomId,
                                 std::optional<int> angleAnchorId) override;
    // Records one step and commits the ring plan; the first ring atom becomes the selected
    // atom and the idle anchor lock is released. The ring's ids in plan order.
    std::vector<int> placeRing(const RingPlan& plan) override;
    // Aromatic rings touched by the selection, and how many of them carry a circle.
    std::pair<int, int> selectedAromaticCounts() const;

    // --- Drawing tools: previews, templates, stereo, charges and marks ---------------------
    // The active tool's cues as data ({tool, cues}): previews and ghosts, for diagnostics.
    Json getToolCues() const;
    // The active tool's and the held gesture's cues alone, as the frame paints them.
    void paintToolCues(Surface& surface, const RenderContext& ctx) const;
    // Template data ({atoms, bonds, brackets?}) relative to its centre: the multi-selection,
    // else the whole sheet (none when empty); or one atom's molecule.
    Json getTemplateData() const;
    Json getMoleculeTemplate(int atomId) const;
    // Keeps a copy and switches to the template tool; false without atoms.
    bool armTemplate(const Json& data);
    void clearTemplate();
    Json getArmedTemplate() const; // {atoms, bonds} or null
    // Stamps the data (the armed template when null) centred on the screen point, or on the
    // view centre; one step; the stamped atoms become the atom set and the select tool returns.
    bool stampTemplate(const Json& data, std::optional<double> px = std::nullopt,
                       std::optional<double> py = std::nullopt) override;
    // --- Structure lookup ----------------------------------------------------------------
    // The host's way of fetching structure-data text for a kind ("smiles", else a name) and a
    // query; it calls `done` once, now or later, with the text or the failure sentence.
    struct LookupOutcome {
        std::optional<std::string> text;
        std::string error;
    };
    using StructureFetcher = std::function<void(const std::string& kind, const std::string& query,
                                                std::function<void(const LookupOutcome&)> done)>;
    void setStructureFetcher(StructureFetcher fetcher) { fetcher_ = std::move(fetcher); }
    // Reads a molfile or SDF record, scales it to the bond length and arms it as a template:
    // {ok: true, atomCount, armed: true}, or {ok: false, error}.
    Json armStructureData(const std::string& text);
    // Looks the query up through the fetcher and arms the answer; `done` gets the result of
    // armStructureData (or the lookup's failure), never after the engine is gone.
    void importStructureByQuery(const std::string& kind, const std::string& query,
                                std::function<void(const Json&)> done);
    bool setStereo(const std::string& kind); // on the selected bond; one step
    bool flipStereoBond();                   // swaps the selected bond's ends; one step
    bool setSelectedCharge(const Json& n);
    bool bumpSelectedCharge(const Json& d);
    Json getSelectedChargeScale() const; // percent, or null without a selected badge
    bool setSelectedChargeScale(const Json& percent);
    Json getSelectedMarkScale() const; // the selected badge's or radical's, in percent
    bool setSelectedMarkScale(const Json& percent);
    Json getSelectedMarkSpacing() const; // orbit radius in pixels
    bool setSelectedMarkSpacing(const Json& pixels);

    // --- Item styles ---------------------------------------------------------------------
    // Patches of the styles new items get (null or empty removes a field); true when changed.
    // A colour for arrows also becomes the arrow tool's colour.
    bool setDefaultBondStyle(const Json& patch);
    bool setDefaultAtomStyle(const Json& patch);
    bool setDefaultArrowStyle(const Json& patch);
    void resetDefaultStyle(); // clears all three and the arrow tool's colour
    // Restyle the selection, one step each; false when nothing of that kind is selected.
    bool styleSelectedBond(const Json& patch);  // the bond, else the bonds inside the atom set
    bool styleSelectedAtom(const Json& patch);  // the atom, else the atom set
    bool styleSelectedArrow(const Json& patch); // every selected arrow
    Json getSelectedArrowStyle() const;         // the first selected arrow's, or null
    bool resetSelectedStyle();

    // --- Clean-up and welding -------------------------------------------------------------
    // "Tidy Structure" on the multi-selection, else the whole sheet; one step. False when
    // nothing is in scope.
    bool tidyStructure();
    // Merges happen without confirmation, so no join prompt is ever raised: these answer none
    // and change nothing.
    Json getJoinPrompt() const { return nullptr; }
    bool commitJoin() { return false; }
    void dismissJoin() {}
    // For the tools, after a drag that moved atoms or a ring placement (the caller has recorded
    // the step): welds what now coincides and drops merged-away atoms from the selection.
    bool weldAfterMove() override;
    WeldTuning weldTuning() const override { return weldTuningFrom(weldDbg_); }

    // --- Selection geometry ---------------------------------------------------------------
    // Gives the selected bond or the selection's bonds this (median) length; one step.
    bool setSelectionBondLength(double target);
    Json getSelectionBondLength() const; // median bond length of the selection, or null
    // "left", "right", "hcenter", "bottom", "top", "vcenter"; ref "first", "last", "biggest"
    // or the outermost edge. False (the shell says "Select 2+ items to align") with fewer
    // than two items.
    bool alignSelection(const std::string& edge, const std::string& ref);
    // "h" or "v"; false ("Select 3+ items to distribute") with fewer than three items.
    bool distributeSelection(const std::string& axis);
    int getSelItemCount() const;
    // The selected atoms (all atoms when none is selected) about their centroid; positive
    // degrees turn counter-clockwise on screen. Texts and arrows do not turn.
    bool rotateAll(double degrees);
    bool flip(const std::string& axis); // "h" mirrors x, anything else mirrors y
    // Model size of a text's measured box at the current zoom, for the selection items.
    TextExtent textExtent() const;

    // --- Fragments, abbreviations and placeholders ----------------------------------------
    // Arms the label, opens the palette and switches to the fragment (abbreviation) tool.
    void setFragMode(const std::string& label);
    void setAbbrMode(const std::string& label);
    void clearFragMode();
    Json getFragMode() const; // the armed label or null
    // Closing the palette while its tool is active switches to the atom tool.
    void setFragPalette(bool on);
    void setAbbrPalette(bool on);
    bool getFragPalette() const { return edit_.fragPalette; }
    // Adds to or replaces entries of the fragment geometry table (label -> {a, b, connIdx});
    // the built-in drawings are there from the start.
    void setFragGeometry(const Json& map);
    const FragGeometryTable& fragGeometry() const { return fragGeometry_; }
    // A superatom whose label has a drawing to expand to.
    bool isFragmentAtom(int id) const override;
    Json fragmentAtomAt(double px, double py) const; // {id, label} or null
    bool expandFragmentAt(int id);                   // one step
    // Stores the selection as a user definition; the sheet is not changed.
    bool captureSelectionAsFragment(const std::string& label, std::optional<int> attachment);
    // Stores the definition, then collapses the selection into one superatom (one step).
    bool abbreviateSelection(const std::string& label, std::optional<int> attachment);
    Json autoConnAtom() const; // attachment atom id or null
    bool isPlaceholderAtom(int id) const override;
    bool assignPlaceholderLabel(int id, const std::string& label);
    // Assigns from what is selected, or waits for a source picked on the sheet.
    bool beginPlaceholderAssign(int id);
    bool cancelPlaceholderAssign();
    // For the select tool while a placeholder waits: the clicked atom (and the selection) as
    // its source.
    bool assignPlaceholderFromSource(int target, int source, const std::vector<int>& selectedIds);
    std::optional<int> placeholderAssignId() const { return placeholderAssignId_; }
    // For the fragment and abbreviation tools: a click with the armed label (one step).
    bool placeFragmentAt(double px, double py) override;
    // The abbreviation-label editor: opened on a superatom, committed or cancelled.
    bool beginAtomLabelEdit(int id) override;
    Json getEditingAtomLabelInfo() const; // {id, label, sx, sy} or null
    std::optional<AtomLabelEditState> editingAtomLabel() const;
    bool commitAtomLabel(const std::string& text);
    bool cancelAtomLabel();

    // --- Chemistry: elements, fragments, the summary, molfiles ---------------------------
    // The chemistry summary (also the state record's `chem`), cached per document revision.
    Json getChemistry() const;
    const ChemistrySummary& chemistry() const { return *chemistryShared(); }
    Json el() const; // the element table, keyed by symbol
    // The atom under the screen point when it has a valence issue: {id, el, ignored}; else null.
    Json valenceWarningAt(double px, double py) const;
    // Flips the atom's silenced-warning flag (one step) and returns the new value; null when the
    // atom is missing or has no valence issue.
    Json toggleValenceWarningIgnored(int id);
    void addUserFrag(const std::string& label, const Json& data);
    void deleteUserFrag(const std::string& label);
    Json getUserFrags() const { return frags_.userJson(); }
    Json getBuiltinFrags() const;
    const FragmentRegistry& fragments() const override { return frags_; }
    // Molecule names live beside the sheet and are not undone.
    void setMolName(const Json& key, const std::string& name);
    const Json& molNames() const { return molNames_; }
    bool reorderAnalysisCards(const Json& fromKey, const Json& toKey);
    // The whole sheet as a V2000 molfile; empty, with `error` set, when it cannot be written.
    std::string exportMOL(std::string* error = nullptr) const;

    // --- Rendering and export ------------------------------------------------------------
    // The SVG picture of the sheet, or of the selection; on white unless transparent.
    std::string exportSVG(bool selectionOnly = false, bool transparent = false) const;
    // The PNG picture as a data URL: that SVG rasterised at `scale`, on --mol-bg-solid unless
    // transparent. None when the picture cannot be produced.
    std::optional<std::string> exportPNG(double scale = 2, bool selectionOnly = false,
                                         bool transparent = false) const;
    // The selection as a transparent PNG data URL (scale 2 when none is given).
    std::optional<std::string> exportSelectionPNG(double scale = 2) const;
    // A picture file's bytes for the export commands: SVG (exportSVG, or with text as glyph
    // outlines), PNG (exportPNG at the scale, or at dpi / 96 with the resolution in the file),
    // TIFF (the same pixels, resolution dpi, else 96 × scale) or a PDF page of the picture's
    // size. None when the picture cannot be produced.
    std::optional<std::string> exportPicture(PictureFormat format,
                                             const PictureOptions& options = {}) const;
    // A thumbnail of template data ({atoms, bonds, brackets}); 100 x 70 and empty without atoms.
    std::string renderTemplateSVG(const Json& data) const;
    // What the drawing reads from the display switches and the render tuning record.
    RenderOptions renderOptions() const;
    // For the tools and arrows: marks under a screen point (the first atom in document order),
    // mark positions in model units, and the label trim of an atom in model units.
    std::optional<int> chargeOrbitHit(double px, double py) const override;
    std::optional<int> radicalOrbitHit(double px, double py) const override;
    std::optional<int> deltaOrbitHit(double px, double py) const override;
    std::optional<LonePairRef> lpOrbitHit(double px, double py) const override;
    std::optional<Point> chargePosModel(int atomId) const;
    std::optional<Point> lpPosModel(int atomId, int cluster) const;
    double bondTrimModel(int atomId) const;
    // Effective orbit radii (pixels at display scale 1) of an atom's charge and radical.
    std::optional<double> chargeOrbitSpacing(int atomId) const;
    std::optional<double> radicalOrbitSpacing(int atomId) const;
    // The atom drawn as a bare skeletal vertex while its first bond is being drawn.
    void setProvisionalVertex(std::optional<int> atomId) override;

    // --- Selection -----------------------------------------------------------------------
    bool selectAll();
    void clearSelection();
    // One rule for Delete, the Edit menu and the context menu: any slot holds something,
    // including a lone charge badge, radical dot, lone-pair cluster or active atom.
    bool hasSelection() const {
        return sel_.any() || sel_.atom || sel_.charge || sel_.radical || sel_.lonePair;
    }
    bool invertSelection();
    bool selectBond(int position); // position in mol().bonds
    bool selectMoleculeAt(double px, double py);
    bool selectTextAt(double px, double py);
    bool selectForContext(double px, double py); // the secondary-button press
    Json selectionScreenPos() const;             // {x, y} or null
    // Undoes the innermost transient thing (Escape); false when there was nothing.
    bool deselect();
    bool selectAtomById(int id);
    bool selectMolecule(int atomId);
    bool deleteSelected();
    Json getSelection() const;
    const Selection& selection() const override { return sel_; }

    // --- Texts, pictures, brackets and fills -------------------------------------------
    // Opens the text edit on an existing text, or (id none) for a new text at the screen
    // point (the view centre without one); false when the text does not exist.
    bool beginTextEdit(std::optional<int> id, std::optional<double> px = std::nullopt,
                       std::optional<double> py = std::nullopt) override;
    // Closes the edit: a non-blank text is stored (one step), a blank one adds nothing or
    // deletes the edited text; false when no edit was open.
    bool commitText(const std::string& text);
    bool cancelText();
    bool isEditingText() const override { return textEdit_.has_value(); }
    Json getEditingText() const; // the state record's editingText
    std::optional<TextEditState> editingText() const;
    // Called by the pointer machine before any press, so that an overlay commits live text.
    void setTextCommitHook(std::function<void()> hook) { textCommitHook_ = std::move(hook); }
    bool setTextOpts(const Json& options);
    Json getTextOpts() const;
    Json getSelectedText() const; // {id, text, ...style} or null
    bool deleteSelectedText();
    bool deleteTextAt(double px, double py);
    // Drops text as a label at the screen point (or the view centre); its id, or none when
    // the text is blank.
    std::optional<int> pasteTextAt(std::optional<double> px, std::optional<double> py,
                                   const std::string& text);
    // Places a picture (an embedded raster data address) with its longer side 4 model units;
    // its id, or none when the source is refused.
    std::optional<int> pasteImage(std::optional<double> px, std::optional<double> py,
                                  const std::string& src, std::optional<double> naturalW,
                                  std::optional<double> naturalH);
    bool setSelectedBracketLabel(const std::string& text);
    Json getSelectedBracket() const; // {id, label} or null
    // Switches to the select tool and opens the label editor on the bracket.
    bool editBracketLabel(int id);
    bool beginBracketLabelEdit(int id) override;
    Json getEditingBracketInfo() const; // {id, label, sx, sy, rot} or null
    std::optional<BracketLabelEditState> editingBracket() const;
    bool commitBracketLabel(const std::string& text);
    bool cancelBracketLabel();
    const ImageCache& imageCache() const { return images_; }
    FrameStyle frameStyle() const override;
    void switchTool(const std::string& name) override { setTool(name); }

    // --- Structure clipboard -------------------------------------------------------------
    bool hasClipboard() const { return clip_.has_value(); }
    bool copySelection();
    Json getClipboardData() const;
    bool setClipboardData(const Json& record);
    bool pasteSelection(std::optional<double> px = std::nullopt,
                        std::optional<double> py = std::nullopt, bool inPlace = false);
    bool pasteInPlace() { return pasteSelection(std::nullopt, std::nullopt, true); }
    bool duplicateSelection();
    bool copyObjectAt(double px, double py);
    // When the clipboard record was taken (engine clock, ms).
    double clipboardStamp() const { return clipStamp_; }

    // --- Input ---------------------------------------------------------------------------
    void pointerDown(const PointerEvent& ev);
    void pointerMove(const PointerEvent& ev);
    void pointerUp(const PointerEvent& ev);
    void pointerCancel();
    void pointerLeave();
    void doublePress(const PointerEvent& ev);
    void wheel(const WheelEvent& ev);
    void key(const KeyEvent& ev);
    // Picking through an index rebuilt once per document revision and camera: the atom within
    // 14 pixels, the bond (position in mol().bonds) within `radius`, and the positions of the
    // bonds that may lie within `radius` (a superset, for tests with their own weighting).
    std::optional<int> atomAtScreen(double px, double py) const override;
    std::optional<int> bondAtScreen(double px, double py, double radius = 13) const override;
    std::vector<int> bondsNearScreen(double px, double py, double radius) const override;
    // Whether a paste now should be dropped as the primary-selection paste of a middle click.
    bool primarySelectionPasteBlocked() const;
    // The engine's clock in milliseconds: real time in the window, stepped by tests.
    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    void advanceClock(double ms) { manualClock_ += ms; }
    double now() const override { return clock_ ? clock_() : manualClock_; }

    // --- For the engine's own rooms (tools, geometry): not for the shell -----------------
    Selection& mutableSelection() override { return sel_; }
    void setCamera(const Camera& cam) override;
    // Key of the revision of the given kinds of change (change.h), for caches of derived data.
    std::uint64_t revision(unsigned what = change::Document) const override {
        return revisions_.key(what);
    }
    // Redraws and emits after a change of the view, of a setting, or of the selection, that
    // leaves the sheet alone: derived data of the sheet stays cached.
    void viewChanged();
    void emitState() override;
    void raise(std::string_view name, const Json& detail);
    void bugEvent(const std::string& type, const Json& data);
    void updateCursor();
    // Ends a held gesture without committing it.
    void cancelGesture();
    // Drops hover flags and the active tool's cues (tool switches, deletions, leave).
    void resetPointerTransient();
    // The pick index synced to the current revision and camera; the multi-selection's
    // outlines and rotate handle on screen.
    const SpatialIndex& pickIndex() const override;
    const SelectionView& selectionView() const override;

private:
    // Redraws and emits the state record after a change of the given kinds (change.h): the
    // caches of derived data that read those kinds are rebuilt when next asked for.
    void changed(unsigned what = change::Document | change::Selection) override;
    // The rest of the editing interface tools see (tool_host.h).
    ToolHost& toolHost() { return *this; }
    // The active tool's cues over the scene, then the held gesture's.
    void paintCuesOver(Surface& s, const RenderContext& ctx) const;
    const ToolHost& toolHost() const { return *this; }
    Mol& mutableMol() override { return mol_; }
    EditSettings& mutableEditSettings() override { return edit_; }
    std::unique_ptr<Edit> beginEdit() override;
    void requestFrame() const override { host_.requestRedraw(); }
    std::optional<std::string> armedFragmentLabel() const override { return edit_.fragMode; }
    const std::optional<Json>& armedTemplate() const override { return armedTemplate_; }
    void disarmTemplate() override { armedTemplate_.reset(); }
    std::optional<RotateMemory>& rotateMemory() override;

    void replaceSheet(Mol mol);
    // Sets the variables, defaults and current theme without redrawing or emitting.
    bool applyThemeQuietly(const std::string& key, const Json& embeddedStyle,
                           bool preserveExisting);
    void clearTransient();
    void cleanSelection();
    EngineState buildState() const;
    std::shared_ptr<const ChemistrySummary> chemistryShared() const;
    void deliver(const StateCallback& cb, unsigned changes) const;
    bool fitTo(bool selectedOnly);
    bool changeSheet(const std::function<bool(Mol&)>& change);
    void armLabel(const std::string& tool, const std::string& label);
    void setLabelPalette(const std::string& tool, bool on);
    std::optional<FragGeometry> fragGeometryOf(const std::string& label) const;
    void syncDrawnFragments();
    FrameInput frameInput(double width, double height) const;
    // How the held gesture divides the scene, when it only translates atoms; else null.
    const ScenePartition* dragPartition() const;
    void paintSelectionHighlight(Surface& s, const RenderContext& ctx) const;
    // Distance between an arrow's drawn ends in model units; 0 when it has none.
    double arrowChord(const Arrow& ar) const;
    // The ring cache synced to the sheet's current topology.
    RingCache& rings() const;
    void withRenderContext(const std::function<void(const RenderContext&)>& use) const override;
    void startGesture(std::unique_ptr<Gesture> g, PointerButton button = PointerButton::Primary);
    // Marks the stretch in which a tool or a held gesture runs: edits it begins there belong
    // to it and do not end it.
    struct ToolCallScope {
        explicit ToolCallScope(Engine& e) : engine(e) { ++engine.toolCalls_; }
        ~ToolCallScope() { --engine.toolCalls_; }
        ToolCallScope(const ToolCallScope&) = delete;
        ToolCallScope& operator=(const ToolCallScope&) = delete;
        Engine& engine;
    };

    SurfaceHost& host_;
    StateCallback onChange_;
    NotifyCallback notify_;
    std::vector<std::pair<int, StateCallback>> subscribers_;
    int nextSubscriber_ = 1;
    EngineState state_;
    bool stateEmitted_ = false;
    // The sheet's revisions when the last record went out, for its change mask.
    std::uint64_t emittedTopology_ = 0, emittedGeometry_ = 0, emittedLabels_ = 0;
    mutable std::optional<Json> stateJson_; // the last record as JSON, made when asked for
    std::uint64_t emitted_ = 0;             // state records emitted so far

    Mol mol_;
    Json molNames_ = Json::object();
    Json documentTheme_ = nullptr; // what the file carries: null until a theme is chosen
    std::string themeKey_ = "default";
    ThemeRecord themeRecord_;
    std::vector<ThemeRecord> customThemes_;
    std::function<void(const ThemeRecord&)> themeListener_;
    Json libraryDefinitions_ = Json::array();
    Camera cam_;
    EditSettings edit_;
    DisplaySettings display_;
    NavigationPrefs nav_;
    Selection sel_;
    History history_;
    ThemeVars theme_;
    std::optional<ClipboardRecord> clip_;
    double clipStamp_ = 0;
    bool pickMode_ = false;
    double width_ = 0;
    double height_ = 0;
    Revisions revisions_;
    // Open edit transactions (nested ones join the outermost) and what the joined ones changed.
    int editDepth_ = 0;
    unsigned pendingChanges_ = 0;
    // Above zero while a tool or a held gesture is being called: its own edits do not end it.
    int toolCalls_ = 0;
    bool quiet_ = false; // set while the engine is destroyed

    Json ringDbg_ = defaultRingDbg();
    Json arrowDbg_ = defaultArrowDbg();
    Json renderDbg_;
    Json weldDbg_ = defaultWeldDbg();
    Json animDbg_;

    FragmentRegistry frags_;
    FragGeometryTable fragGeometry_ = defaultFragGeometryTable();
    std::optional<int> placeholderAssignId_;
    std::optional<int> editingAtomLabel_;
    // The chemistry summary: the sheet's part, and with the selection's part applied.
    mutable std::uint64_t chemSheetKey_ = ~std::uint64_t{0};
    mutable ChemistrySummary chemSheet_;
    mutable std::uint64_t chemKey_ = ~std::uint64_t{0};
    mutable std::shared_ptr<const ChemistrySummary> chemCache_;
    // The state record's style summary and item count read the atoms, bonds and labels of the
    // selection, never positions: kept while those and the selection stay the same.
    struct SelectionSummary {
        std::uint64_t key = ~std::uint64_t{0};
        Selection sel;
        SelectionStyle style;
        int itemCount = 0;
    };
    mutable SelectionSummary selSummary_;

    // The sheet's one bond graph and its rings, for chemistry, geometry and drawing alike. They
    // read atoms, bonds, bond orders and ids, never positions or labels, so only Topology
    // changes drop them: reach them through rings().
    mutable RingCache rings_;
    // Drawing facts on top of rings_: topology and label changes rebuild them (hydrogens,
    // valence), moves only turn the double bonds' inner sides.
    mutable SceneData scene_;
    // Screen frames: their pictures, how the held drag divides the scene (made at its first
    // frame, with the document revision then), and the selection highlight's picture.
    mutable FrameCache frameCache_;
    mutable std::optional<ScenePartition> partition_;
    mutable std::uint64_t partitionRevision_ = 0;
    mutable int highlightAnchor_ = -1; // a selected atom, when the drag carries the selection
    mutable LayerCache highlightCache_;
    std::uint64_t gestureSerial_ = 0;
    std::optional<int> provisionalVertex_;
    DirectedAngleMemory dirMemory_;
    RingAutoState ringAuto_;
    std::optional<ChainPress> chainPress_;
    std::optional<Json> armedTemplate_; // {atoms, bonds, brackets?, components3d?}
    StructureFetcher fetcher_;
    // Lookups answered after the engine is gone find this expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // The open text edit: the text's id (-1 for a new one) and the fields it is edited with.
    struct TextEdit {
        int id = -1;
        Text anchor;
    };
    std::optional<TextEdit> textEdit_;
    std::function<void()> textCommitHook_;
    std::optional<int> editingBracket_;
    ImageCache images_;

    ToolRegistry tools_ = makeToolRegistry();
    Tool* tool_ = nullptr; // the active tool, never null once constructed
    std::unique_ptr<Gesture> gesture_;
    PointerButton gestureButton_ = PointerButton::Primary; // the button that holds it

    // The pointer frame's own memory.
    mutable SpatialIndex pickIndex_;
    mutable SelectionViewCache selectionView_;
    std::optional<RotateMemory> rotateMemory_; // where the last turn left the handle
    std::optional<int> hoveredAtom_;
    std::vector<int> hoveredMolecule_; // offered in pick mode or to a waiting placeholder
    // Middle-button presses raise this so the paste handler can drop the primary-selection
    // paste such a click causes; after release pastes stay blocked until pasteBlockedUntil_.
    bool primarySelectionFlag_ = false;
    double pasteBlockedUntil_ = 0;
    bool spaceHeld_ = false;
    std::optional<Point> lastHover_;
    std::function<double()> clock_;
    double manualClock_ = 0;
};

} // namespace bondscape
