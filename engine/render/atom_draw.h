#pragma once
// Atom labels and their marks: the label, the implicit-hydrogen group, the formal charge,
// the radical dot, lone pairs, the partial charge, valence-warning discs; where the marks sit
// (on screen and in model units) and the hit tests by which tools grab them.
#include "engine/render/label_typography.h"
#include "engine/render/render_context.h"
#include "engine/render/surface.h"

#include <optional>

namespace bondscape {

// --- Where the marks sit. Angles are screen angles (y down); radii are screen pixels. -----
// Orbit radius of the formal charge at display scale 1: its own qSpacing (6..32), else the
// theme's charge spacing.
double chargeSpacing(const Atom& a, const FrameStyle& st);
// Orbit radius of the radical dot at display scale 1: radSpacing (6..32), else 9 on a carbon
// vertex (carbon, no charge, no lone pairs, bonded), else 16.
double radicalSpacing(const Atom& a, int degree, const FrameStyle& st);
double chargeAngle(const RenderContext& ctx, int pos);
double chargeOrbitRadius(const RenderContext& ctx, int pos);
double radAngle(const Atom& a);
double radicalOrbitRadius(const RenderContext& ctx, int pos);
double lonePairOrbitRadius(const FrameStyle& st);
double partialChargeOrbitRadius(const FrameStyle& st);
double deltaAngle(const Atom& a);
// Model positions of the charge and of lone-pair cluster `cluster` (arrows anchor there).
Point chargePosModel(const RenderContext& ctx, int pos);
Point lpPosModel(const RenderContext& ctx, int pos, int cluster);

// --- Hit tests on screen points: the first atom in document order, or none. ---------------
std::optional<int> chargeOrbitHit(const RenderContext& ctx, double px, double py);
std::optional<int> radicalOrbitHit(const RenderContext& ctx, double px, double py);
std::optional<int> deltaOrbitHit(const RenderContext& ctx, double px, double py);
std::optional<LonePairRef> lpOrbitHit(const RenderContext& ctx, double px, double py);

// --- Labels ----------------------------------------------------------------------------------
// A group label in runs as this frame draws it: reversed when its bonds arrive from the right.
LabelLayoutText groupLayout(const RenderContext& ctx, int pos);
// The text a bond end is trimmed for: a group's attachment character, else the whole label.
std::string labelAttachText(const RenderContext& ctx, int pos);

// --- Drawing ---------------------------------------------------------------------------------
// One formal-charge sign ("+", "2+", "−") centred at (x, y) for label size fs.
void drawChargeBadge(Surface& s, double x, double y, int q, double fs, const Rgba& col,
                     bool circled, const FrameStyle& st);
// Leaves the fill, font and text state changed (callers save around a batch).
void drawAtom(Surface& s, const RenderContext& ctx, int pos);
// Translucent red discs under atoms whose valence is exceeded (and not silenced).
void drawValenceWarnings(Surface& s, const RenderContext& ctx);
// Every atom in document order.
void drawAtomLayer(Surface& s, const RenderContext& ctx);

} // namespace bondscape
