#pragma once
// The system's open and save dialogs behind the host's dialog seam.
#include "host/file_dialogs.h"

class QWidget;

namespace bondscape {

class NativeFileDialogs : public FileDialogs {
public:
    explicit NativeFileDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    std::optional<QString> ask(const FileDialogRequest& request) override;

private:
    QWidget* parent_;
};

} // namespace bondscape
