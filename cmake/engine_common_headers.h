#pragma once
// The headers that most sources of render and the layers above it include, compiled once per
// library when BONDSCAPE_QUICK_BUILD is on: the model's, and Qt Gui's. Nothing above Qt Gui
// belongs here: the engine links no widgets.
#include "model_common_headers.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>
#include <QStringList>
