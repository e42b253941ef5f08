/*
 * Sets up the per-frame RenderContext by projecting every atom to screen and marking each label
 * trim unmeasured, and answers the label and skeletal questions from the scene's atom facts.
 */
#include "engine/render/render_context.h"

#include <cmath>

namespace bondscape {

// Always in [0,1), negatives included: fract(-0.25) is 0.75.
double fract(double v) {
    return v - std::floor(v);
}

double sketchHash(double weightedSum) {
    return fract(std::abs(std::sin(weightedSum)));
}

RenderContext::RenderContext(const Mol& m, const SceneData& d, const FrameStyle& s,
                             const ViewTransform& v, const RenderOptions& o)
    : mol(m), data(d), style(s), view(v), opts(o), cull{0, 0, v.width, v.height} {
    // trims and pts are indexed like mol.atoms.
    trims.assign(m.atoms.size(), -1);
    pts.reserve(m.atoms.size());
    for (const Atom& a : m.atoms)
        pts.push_back(view.toScreen(a.x, a.y));
}

bool RenderContext::labelled(int pos) const {
    return factsAt(pos).labelled;
}

bool RenderContext::skeletal(int pos) const {
    const AtomFacts& f = factsAt(pos);
    if (!f.carbon || f.labelled) return false;
    // A lone carbon counts as skeletal only while it is the provisional vertex.
    return f.degree > 0 || (provisionalVertex && *provisionalVertex == atomAt(pos).id);
}

} // namespace bondscape
