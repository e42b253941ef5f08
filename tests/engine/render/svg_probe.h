/*
 * Parses an SVG document line by line into tag, attribute and text records so tests can check what
 * an export wrote, then filters those records. svgElements keeps only lines that hold one whole
 * element and drops the root svg element. strokedLines and texts read only its result, so anything
 * it skipped is invisible to them.
 */
#pragma once
// Reads back what the SVG export wrote: one element per line, its attributes, its text, and
// the straight segments of a path.
#include <cmath>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace bondscape::test {

struct SvgElement {
    std::string tag;
    std::map<std::string, std::string> attrs;
    std::string text;

    // A missing attribute reads as an empty string, so num on it passes "" to std::stod, which
    // throws std::invalid_argument.
    std::string attr(const std::string& name) const {
        auto it = attrs.find(name);
        return it == attrs.end() ? std::string() : it->second;
    }
    double num(const std::string& name) const { return std::stod(attr(name)); }
};

inline std::vector<SvgElement> svgElements(const std::string& svg) {
    std::vector<SvgElement> out;
    std::istringstream lines(svg);
    // Group 2 captures all name="value" pairs as one string, and group 3 is text before a closing
    // tag on the same line. Closing-tag lines fail the match, and text keeps entities such as &lt;
    // as written.
    static const std::regex element(R"(^<(\w+)((?:\s+[\w:-]+="[^"]*")*)\s*/?>(?:([^<]*)</\w+>)?$)");
    static const std::regex attribute(R"re(([\w:-]+)="([^"]*)")re");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_match(line, m, element) || m[1] == "svg") continue;
        SvgElement e;
        e.tag = m[1];
        const std::string attrs = m[2];
        for (auto it = std::sregex_iterator(attrs.begin(), attrs.end(), attribute);
             it != std::sregex_iterator(); ++it)
            e.attrs[(*it)[1]] = (*it)[2];
        e.text = m[3];
        out.push_back(std::move(e));
    }
    return out;
}

struct Segment {
    double x1, y1, x2, y2;
    double length() const { return std::hypot(x2 - x1, y2 - y1); }
    double midX() const { return (x1 + x2) / 2; }
    double midY() const { return (y1 + y2) / 2; }
};

// The segment of a path written as "M x y L x y".
inline bool lineOf(const SvgElement& e, Segment& s) {
    // The trailing space is required and only one move and one line are accepted. So "M 0 0 L 4 3
    // " gives a segment of length 5, while a path with more commands yields false.
    static const std::regex line(R"(^M (\S+) (\S+) L (\S+) (\S+) $)");
    std::smatch m;
    const std::string d = e.attr("d");
    if (!std::regex_match(d, m, line)) return false;
    s = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])};
    return true;
}

// Every stroked straight line of the picture.
inline std::vector<Segment> strokedLines(const std::vector<SvgElement>& els) {
    std::vector<Segment> out;
    for (const auto& e : els) {
        Segment s;
        if (e.tag == "path" && e.attr("fill") == "none" && lineOf(e, s)) out.push_back(s);
    }
    return out;
}

inline std::vector<std::string> texts(const std::vector<SvgElement>& els) {
    std::vector<std::string> out;
    for (const auto& e : els)
        if (e.tag == "text") out.push_back(e.text);
    return out;
}

} // namespace bondscape::test
