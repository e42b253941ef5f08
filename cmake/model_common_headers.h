#pragma once
// The standard and JSON headers that most model and geometry sources include, compiled once for
// both when BONDSCAPE_QUICK_BUILD is on. No Qt: those layers link none.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json.hpp>
