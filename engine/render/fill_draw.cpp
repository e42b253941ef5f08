/*
 * Draws stored fills beneath the scene and finds the shapes the fill tool makes. A ring fill is
 * rebuilt from its atoms each time and is drawn only while they still form a bonded cycle; a
 * region fill is a stored model polygon. ringAtPoint picks among given rings by containment and
 * area. fillRegionAt paints the bonds onto a private white raster, floods from the click, traces
 * the mask's outline and maps it back to model units.
 */
#include "engine/render/fill_draw.h"

#include "engine/render/color.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_map>

namespace bondscape {
namespace {

// Even-odd ray test: it counts the edges that straddle p's height and cross it to the right of p,
// and an odd count means inside. The division runs only on straddling edges, whose ends differ in
// y.
bool contains(const std::vector<Point>& poly, Point p) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point a = poly[i], b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            in = !in;
    }
    return in;
}

// Shoelace area, made positive so that either winding order gives the same result; for example,
// the unit square gives 1.
double area(const std::vector<Point>& poly) {
    double sum = 0;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        sum += poly[j].x * poly[i].y - poly[i].x * poly[j].y;
    return std::abs(sum) / 2;
}

// Hop counts from one atom (by position) up to `limit` hops; -1 beyond.
std::vector<int> hopsFrom(const MolGraph& g, int start, int limit) {
    std::vector<int> d(static_cast<std::size_t>(g.atomCount()), -1);
    std::queue<int> q;
    d[static_cast<std::size_t>(start)] = 0;
    q.push(start);
    while (!q.empty()) {
        const int a = q.front();
        q.pop();
        // Atoms at the limit are recorded but not expanded, so atoms farther away or in another
        // molecule stay at -1.
        if (d[static_cast<std::size_t>(a)] >= limit) continue;
        for (const GraphNeighbor& nb : g.neighbors(a))
            if (d[static_cast<std::size_t>(nb.atom)] < 0) {
                d[static_cast<std::size_t>(nb.atom)] = d[static_cast<std::size_t>(a)] + 1;
                q.push(nb.atom);
            }
    }
    return d;
}

} // namespace

std::vector<Point> fillPolygon(const Mol& mol, const Fill& f) {
    std::vector<Point> poly;
    if (f.ids) {
        const std::vector<int>& ids = *f.ids;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const Atom* a = mol.atom(ids[i]);
            // The modulo closes the ring, so the last atom must be bonded back to the first; any
            // missing atom or broken bond empties the whole fill.
            if (!a || !mol.bondBetween(ids[i], ids[(i + 1) % ids.size()])) return {};
            poly.push_back({a->x, a->y});
        }
    } else if (f.poly && f.poly->is_array()) {
        // Malformed or non-finite points are skipped one by one, and only fewer than three
        // survivors make the fill empty.
        for (const Json& p : *f.poly)
            if (auto q = pointFromJson(p); q && std::isfinite(q->x) && std::isfinite(q->y))
                poly.push_back(*q);
    }
    return poly.size() >= 3 ? poly : std::vector<Point>{};
}

void drawFills(Surface& s, const RenderContext& ctx) {
    if (ctx.mol.fills.empty()) return;
    s.save();
    // Half opacity is set inside save/restore, so the alpha does not reach later layers.
    s.setGlobalAlpha(0.5);
    for (const Fill& f : ctx.mol.fills) {
        const std::vector<Point> poly = fillPolygon(ctx.mol, f);
        if (poly.empty()) continue;
        // Holds the same values as kDefaultFillColor and is used for a missing or unparsable
        // colour.
        const Rgba fallback{0xff, 0xd6, 0x6b, 1};
        s.setFillColor(f.color ? parseColor(*f.color).value_or(fallback) : fallback);
        s.beginPath();
        for (std::size_t i = 0; i < poly.size(); ++i) {
            const Point p = ctx.view.toScreen(poly[i]);
            if (i == 0)
                s.moveTo(p.x, p.y);
            else
                s.lineTo(p.x, p.y);
        }
        s.closePath();
        s.fill();
    }
    s.restore();
}

std::optional<Ring> ringAtPoint(const Mol& mol, const std::vector<Ring>& rings, Point m) {
    std::optional<Ring> best;
    double bestArea = 0;
    for (const Ring& ring : rings) {
        if (ring.size() < 3 || ring.size() > 8) continue;
        std::vector<Point> poly;
        for (int id : ring)
            if (const Atom* a = mol.atom(id)) poly.push_back({a->x, a->y});
        // A ring with an atom missing from the molecule yields fewer points and is skipped.
        if (poly.size() != ring.size() || !contains(poly, m)) continue;
        const double a = area(poly);
        // The smallest enclosing ring wins, so in fused rings a point picks its own face over any
        // larger ring around it; on equal areas the first ring found stays.
        if (!best || a < bestArea) {
            best = ring;
            bestArea = a;
        }
    }
    return best;
}

std::vector<std::pair<int, int>> traceRegionBoundary(const std::vector<unsigned char>& mask, int w,
                                                     int h) {
    // Directions run clockwise on screen (y grows downward), so (d + 4) % 8 is the opposite
    // direction.
    static constexpr int dx[8] = {1, 1, 0, -1, -1, -1, 0, 1}; // E SE S SW W NW N NE
    static constexpr int dy[8] = {0, 1, 1, 1, 0, -1, -1, -1};
    const auto set = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h &&
               mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                    static_cast<std::size_t>(x)] != 0;
    };
    std::vector<std::pair<int, int>> out;
    int sx = -1, sy = -1;
    for (int y = 0; y < h && sx < 0; ++y)
        for (int x = 0; x < w; ++x)
            if (set(x, y)) {
                sx = x, sy = y;
                break;
            }
    if (sx < 0) return out;
    out.emplace_back(sx, sy);
    int x = sx, y = sy, back = 4; // the start is the leftmost of its row: came from the west
    std::optional<int> first;
    const long long limit = 8LL * w * h;
    for (long long step = 0; step < limit; ++step) {
        int found = -1;
        // Moore search: starting just clockwise of the direction we came from, take the first set
        // neighbour going round clockwise.
        for (int k = 1; k <= 8; ++k) {
            const int d = (back + k) % 8;
            if (set(x + dx[d], y + dy[d])) {
                found = d;
                break;
            }
        }
        if (found < 0) break; // a lone pixel
        // Jacob's criterion: stop only when back at the start and about to repeat the first move,
        // because a one-pixel-wide neck can pass through the start more than once.
        if (x == sx && y == sy && first && found == *first) break;
        if (!first) first = found;
        x += dx[found];
        y += dy[found];
        out.emplace_back(x, y);
        back = (found + 4) % 8;
    }
    // Returning to the start appends it a second time, and that duplicate is dropped.
    if (out.size() > 1 && out.back() == out.front()) out.pop_back();
    return out;
}

std::optional<std::vector<Point>> fillRegionAt(const RegionProbe& probe, Point click) {
    // View size is rounded to whole pixels; for example, 800.4 × 600.6 becomes 800 × 601.
    const int w = static_cast<int>(std::floor(probe.view.width + 0.5));
    const int h = static_cast<int>(std::floor(probe.view.height + 0.5));
    if (w <= 0 || h <= 0) return std::nullopt;
    const int cx = static_cast<int>(std::floor(click.x)),
              cy = static_cast<int>(std::floor(click.y));
    if (cx < 0 || cy < 0 || cx >= w || cy >= h) return std::nullopt;
    const Mol& mol = probe.mol;
    const MolGraph& g = probe.graph;
    QImage raster(w, h, QImage::Format_RGB32);
    if (raster.isNull()) return std::nullopt;
    raster.fill(Qt::white);
    {
        QPainter p(&raster);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Round caps and joins keep strokes meeting at an atom from leaving gaps for the flood to
        // leak through.
        QPen pen(Qt::black, probe.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        std::vector<QPointF> screen;
        screen.reserve(mol.atoms.size());
        for (const Atom& a : mol.atoms) {
            const Point s = probe.view.toScreen(a.x, a.y);
            screen.emplace_back(s.x, s.y);
        }
        for (int b = 0; b < g.bondCount(); ++b)
            p.drawLine(screen[static_cast<std::size_t>(g.endA(b))],
                       screen[static_cast<std::size_t>(g.endB(b))]);
        // Near gaps between atoms a few bonds apart are walled: an almost closed ring counts
        // as closed, while unrelated atoms that merely come close stay apart.
        const double reach = 1.28 * probe.bondLen;
        // reach is in model units, compared with atom coordinates. With bondLen 1, unbonded atoms
        // 1.2 apart are candidates and atoms 1.3 apart are not.
        if (reach > 0) {
            // Spatial hash with cells one reach wide, so any two atoms closer than reach lie in
            // the same or adjacent cells and only the 3 × 3 block is searched. A key collision
            // only adds candidates that the distance test rejects.
            std::unordered_map<long long, std::vector<int>> cells;
            const auto cellOf = [&](double v) {
                return static_cast<long long>(std::floor(v / reach));
            };
            const auto key = [](long long x, long long y) {
                return x * 73856093LL ^ y * 19349663LL;
            };
            for (int i = 0; i < g.atomCount(); ++i) {
                const Atom& a = g.atomAt(i);
                if (std::isfinite(a.x) && std::isfinite(a.y))
                    cells[key(cellOf(a.x), cellOf(a.y))].push_back(i);
            }
            std::unordered_map<int, std::vector<int>> hops;
            p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            for (int i = 0; i < g.atomCount(); ++i) {
                const Atom& a = g.atomAt(i);
                if (!std::isfinite(a.x) || !std::isfinite(a.y)) continue;
                const long long gx = cellOf(a.x), gy = cellOf(a.y);
                for (long long ox = -1; ox <= 1; ++ox)
                    for (long long oy = -1; oy <= 1; ++oy) {
                        auto it = cells.find(key(gx + ox, gy + oy));
                        if (it == cells.end()) continue;
                        for (int j : it->second) {
                            if (j <= i) continue;
                            const Atom& b = g.atomAt(j);
                            if (std::hypot(a.x - b.x, a.y - b.y) >= reach) continue;
                            if (g.bondBetween(i, j) >= 0) continue;
                            // Hop counts for an atom are computed on its first candidate and
                            // reused.
                            auto found = hops.find(i);
                            if (found == hops.end())
                                found = hops.emplace(i, hopsFrom(g, i, 7)).first;
                            const int d = found->second[static_cast<std::size_t>(j)];
                            // -1 means more than 7 hops apart or in another molecule, and neither
                            // gets a wall. For example, the ends of a six-atom chain bent almost
                            // shut are 5 hops apart, so a 2-pixel wall closes the ring.
                            if (d < 2) continue;
                            p.drawLine(screen[static_cast<std::size_t>(i)],
                                       screen[static_cast<std::size_t>(j)]);
                        }
                    }
            }
        }
    }
    // A threshold of 128 counts white and faint antialiased edge pixels as open, so a click on a
    // stroke finds nothing.
    const auto open = [&](int x, int y) { return qRed(raster.pixel(x, y)) > 128; };
    if (!open(cx, cy)) return std::nullopt;
    std::vector<unsigned char> mask(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
    const auto at = [&](int x, int y) {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
               static_cast<std::size_t>(x);
    };
    std::vector<std::pair<int, int>> stack{{cx, cy}};
    mask[at(cx, cy)] = 1;
    std::size_t filled = 0;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        stack.pop_back();
        ++filled;
        // Every popped pixel is off the edge, so its four neighbours always lie inside the raster
        // and need no bounds check.
        if (x == 0 || y == 0 || x == w - 1 || y == h - 1) return std::nullopt; // open region
        for (const auto& [nx, ny] :
             {std::pair{x + 1, y}, std::pair{x - 1, y}, std::pair{x, y + 1}, std::pair{x, y - 1}})
            if (!mask[at(nx, ny)] && open(nx, ny)) {
                mask[at(nx, ny)] = 1;
                stack.emplace_back(nx, ny);
            }
    }
    if (filled < 120) return std::nullopt;
    const auto contour = traceRegionBoundary(mask, w, h);
    if (contour.size() < 8) return std::nullopt;
    // Keeps every k-th contour pixel; for example, 1000 pixels give k = 7 and 143 points. Pixel
    // centres (+0.5) are mapped back to model units.
    const std::size_t k = std::max<std::size_t>(1, contour.size() / 140);
    std::vector<Point> poly;
    for (std::size_t i = 0; i < contour.size(); i += k)
        poly.push_back(probe.view.toModel(contour[i].first + 0.5, contour[i].second + 0.5));
    return poly;
}

} // namespace bondscape
