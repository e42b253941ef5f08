// The fill tool: a press colours the smallest ring around the pointer, else recolours a
// region fill under it, else fills the pocket the bonds enclose there. Pressing a fill with
// its own colour (or with "none") removes it. The tool stays armed.
#include "engine/render/color.h"
#include "engine/render/fill_draw.h"
#include "engine/tools/gesture.h"
#include "engine/tools/tool.h"
#include "engine/tools/tool_host.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace bondscape {
namespace {

// Goes through unsigned char so std::tolower never receives a negative char value; used only for
// the name comparison in sameColor.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Matches in two steps: names equal ignoring case, else both spellings parse and parseColor gives
// equal values. A fill with no colour of its own is compared as kDefaultFillColor.
bool sameColor(const Fill& f, const std::string& color) {
    const std::string own = f.color.value_or(kDefaultFillColor);
    if (lower(own) == lower(color)) return true;
    const auto a = parseColor(own), b = parseColor(color);
    return a && b && *a == *b;
}

// Recolours the fill, or removes it when the colour is "none" or already its own.
void recolour(Mol& mol, std::size_t index, const std::string& color) {
    // index must be a valid position in mol.fills; erasing shifts every later fill down one, so
    // each caller returns right after calling this.
    if (color == "none" || sameColor(mol.fills[index], color))
        mol.fills.erase(mol.fills.begin() + static_cast<std::ptrdiff_t>(index));
    else
        mol.fills[index].color = color;
}

class FillTool : public Tool {
public:
    std::string_view id() const override { return "fill"; }
    std::string cursor(const ToolHost& /*host*/) const override { return "paint"; }

    // Three cases in priority order: a ring under the pointer, then a polygon fill containing it,
    // then a new pocket region. Each case opens and commits its own edit within the press and
    // returns no gesture, so nothing follows on drag.
    std::unique_ptr<Gesture> press(ToolHost& e, const PointerEvent& ev) override {
        const Mol& mol = e.mol();
        const Point m = e.view().toModel(ev.x, ev.y);
        const std::string color = e.editSettings().fillColor;
        const bool none = color == "none";
        // Ring fills are matched as sets: sorted copies are compared, so a ring found as {3,1,2}
        // matches a fill stored with ids {1,2,3}; only the first match is recoloured.
        if (const auto ring = ringAtPoint(mol, e.ringContext().smallRings, m)) {
            std::vector<int> key = *ring;
            std::sort(key.begin(), key.end());
            for (std::size_t i = 0; i < mol.fills.size(); ++i) {
                if (!mol.fills[i].ids) continue;
                std::vector<int> ids = *mol.fills[i].ids;
                std::sort(ids.begin(), ids.end());
                if (ids != key) continue;
                auto tx = e.beginEdit();
                recolour(e.mutableMol(), i, color);
                tx->commit();
                return nullptr;
            }
            // With "none" and no existing fill on this ring there is nothing to remove, and no
            // edit is opened.
            if (none) return nullptr;
            auto tx = e.beginEdit();
            Fill f;
            // Stores the ring in the order ringAtPoint returned it, not the sorted key.
            f.ids = *ring;
            f.color = color;
            add(e.mutableMol(), std::move(f));
            tx->commit();
            return nullptr;
        }
        // Walks backwards so that, where polygon fills overlap, the one latest in the list is the
        // one recoloured or removed.
        for (std::size_t i = mol.fills.size(); i-- > 0;) {
            const Fill& f = mol.fills[i];
            // Ring fills (with ids) were handled above; only fills that have a polygon and no ids
            // are tested here.
            if (f.ids || !f.poly) continue;
            const std::vector<Point> poly = fillPolygon(mol, f);
            // An empty polygon is skipped, which also keeps inside() from being called with no
            // points.
            if (poly.empty() || !inside(poly, m)) continue;
            auto tx = e.beginEdit();
            recolour(e.mutableMol(), i, color);
            tx->commit();
            return nullptr;
        }
        if (none) return nullptr;
        const FrameStyle style = e.frameStyle();
        // The fourth value never drops below 7: bondW 1.5 with sc 1 gives 3.9, so 7 is used, while
        // bondW 2 with sc 2 gives 10.4.
        const RegionProbe probe{mol, e.placementContext().graph, e.view(),
                                std::max(7.0, style.bondW * style.sc * 2.6),
                                e.editSettings().bondLen};
        // The probe is given the raw surface pixels of the event, not the model point m used
        // above.
        const auto region = fillRegionAt(probe, Point{ev.x, ev.y});
        if (!region) return nullptr;
        // The region is stored as a JSON array of {x, y} objects in the fill's poly field.
        Json poly = Json::array();
        for (const Point& p : *region)
            poly.push_back(Json::object({{"x", p.x}, {"y", p.y}}));
        auto tx = e.beginEdit();
        Fill f;
        f.poly = std::move(poly);
        f.color = color;
        add(e.mutableMol(), std::move(f));
        tx->commit();
        return nullptr;
    }

private:
    // Also sets the ListFills bit in listsPresent, so the sheet records that it has a fills list.
    static void add(Mol& mol, Fill f) {
        mol.fills.push_back(std::move(f));
        mol.listsPresent |= ListFills;
    }
    // Even-odd ray test: each edge crossing a horizontal ray to the right of p flips the result,
    // so an odd count means inside. The poly must be non-empty, since size() - 1 wraps on an empty
    // vector. Horizontal edges fail the first condition, so the division never has a zero
    // denominator.
    static bool inside(const std::vector<Point>& poly, Point p) {
        bool in = false;
        for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
            if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
                p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) +
                          poly[i].x)
                in = !in;
        return in;
    }
};

} // namespace

std::unique_ptr<Tool> makeFillTool() {
    return std::make_unique<FillTool>();
}

} // namespace bondscape
