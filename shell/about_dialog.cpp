/*
 * Builds the About dialog as one fixed-width column: a heading, the app icon, the name, the
 * version from kVersion, a one-line description, then a right-aligned row of buttons. The copy
 * button calls the diagnostics callback on each click, so the copied record reflects the moment of
 * copying. Close is the default button and accepts the dialog.
 */
#include "shell/about_dialog.h"

#include "shell/status_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace bondscape {

AboutDialog::AboutDialog(std::function<Json()> diagnostics, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About Bondscape"));
    setObjectName(QStringLiteral("aboutDialog"));
    setFixedWidth(620);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(10);
    auto* heading = new QLabel(QStringLiteral("About Bondscape"), this);
    heading->setObjectName(QStringLiteral("dialogHeading"));
    column->addWidget(heading);
    auto* icon = new QLabel(this);
    // Loaded from the Qt resource path and rendered at 64 by 64 pixels.
    icon->setPixmap(QIcon(QStringLiteral(":/bondscape.svg")).pixmap(64, 64));
    column->addWidget(icon);
    auto* name = new QLabel(QStringLiteral("Bondscape"), this);
    name->setObjectName(QStringLiteral("aboutName"));
    column->addWidget(name);
    column->addWidget(new QLabel(QStringLiteral("Version ") + QLatin1String(kVersion), this));
    auto* blurb = new QLabel(QStringLiteral("Desktop software for drawing, editing and saving "
                                            "chemical structures and reaction schemes."),
                             this);
    blurb->setWordWrap(true);
    column->addWidget(blurb);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* copy = new QPushButton(QStringLiteral("Copy diagnostics"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setDefault(true);
    buttons->addWidget(copy);
    buttons->addWidget(close);
    column->addLayout(buttons);
    // The callback is captured by value and called on each click. Its JSON goes to the clipboard
    // pretty-printed with a two-space indent.
    connect(copy, &QPushButton::clicked, this, [diagnostics] {
        QApplication::clipboard()->setText(QString::fromStdString(diagnostics().dump(2)));
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace bondscape
