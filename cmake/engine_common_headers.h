#pragma once
// The standard, JSON and Qt Gui headers that most engine sources include, compiled once per
// library when BONDSCAPE_QUICK_BUILD is on. Nothing above Qt Gui belongs here: the engine
// links no widgets.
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

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>
