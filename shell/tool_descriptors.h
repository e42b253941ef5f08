#pragma once
// The tool descriptors live with the host (host/tool_descriptors.h), where the window's commands
// and the command-line tool read them too; the window's widgets include them from here.
#include "host/tool_descriptors.h"
