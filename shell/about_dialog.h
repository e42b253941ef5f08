#pragma once
// The About dialog: name, version, a line on what the program does, and a button that copies
// diagnostics (preferences, the last engine state, the runtime) for a support request.
#include "engine/model/json.h"

#include <QDialog>
#include <functional>

namespace bondscape {

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // `diagnostics` builds the copied record when the button is pressed.
    AboutDialog(std::function<Json()> diagnostics, QWidget* parent = nullptr);
};

} // namespace bondscape
