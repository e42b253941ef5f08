#pragma once
// The headers that most window sources include besides the engine's, compiled once for the
// shell library when BONDSCAPE_QUICK_BUILD is on.
#include "engine_common_headers.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
