#include "shell/inplace_editors.h"

#include "engine/engine.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace bondscape {

InPlaceEditors::InPlaceEditors(Engine& engine, QWidget& surface)
    : QObject(&surface), engine_(engine), surface_(surface) {}

void InPlaceEditors::follow(const Json& s) {
    const Json edit = s.contains("editingAtomLabel") ? s["editingAtomLabel"] : Json();
    const bool published =
        edit.is_object() && edit.contains("id") && edit["id"].is_number_integer();
    if (!published) {
        closeAtomLabel();
        return;
    }
    const int id = edit["id"].get<int>();
    if (atomLabel_ && atomLabelId_ == id) {
        placeAtomLabel(edit); // keeps what was typed
        return;
    }
    closeAtomLabel();
    atomLabelId_ = id;
    atomLabel_ = new QLineEdit(&surface_);
    atomLabel_->setObjectName(QStringLiteral("atomLabelEditor"));
    atomLabel_->setAlignment(Qt::AlignCenter);
    atomLabel_->setStyleSheet(QStringLiteral(
        "QLineEdit{border:2px solid #3a63c0;border-radius:3px;font-weight:600;font-size:17px;"
        "padding:0 2px;}"));
    atomLabel_->setText(QString::fromStdString(edit.value("label", std::string())));
    atomLabel_->installEventFilter(this);
    connect(atomLabel_, &QLineEdit::textEdited, this, [this] {
        if (atomLabelId_) placeAtomLabel(engine_.getEditingAtomLabelInfo());
    });
    placeAtomLabel(edit);
    atomLabel_->show();
    // Focus and select once the press that opened the edit is over.
    QTimer::singleShot(0, atomLabel_, [e = atomLabel_] {
        e->setFocus();
        e->selectAll();
    });
}

void InPlaceEditors::placeAtomLabel(const Json& edit) {
    if (!atomLabel_ || !edit.is_object()) return;
    const double sx = edit.value("sx", 0.0), sy = edit.value("sy", 0.0);
    const int width = std::max(24, 10 * static_cast<int>(atomLabel_->text().size()) + 10);
    const int height = 28;
    atomLabel_->setGeometry(static_cast<int>(std::lround(sx - width / 2.0)),
                            static_cast<int>(std::lround(sy - height / 2.0)), width, height);
}

void InPlaceEditors::closeAtomLabel() {
    atomLabelId_.reset();
    if (atomLabel_) {
        QLineEdit* e = atomLabel_;
        atomLabel_ = nullptr;
        e->removeEventFilter(this);
        e->hide();
        e->deleteLater();
    }
}

bool InPlaceEditors::eventFilter(QObject* watched, QEvent* event) {
    if (watched != atomLabel_ || closing_) return false;
    auto finish = [this](bool commit) {
        // Closing first: the engine's answer comes back as a state record without the edit.
        const QString text = atomLabel_->text();
        closing_ = true;
        closeAtomLabel();
        if (commit)
            engine_.commitAtomLabel(text.toStdString());
        else
            engine_.cancelAtomLabel();
        closing_ = false;
        surface_.setFocus();
    };
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            finish(false);
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            finish(true);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        finish(true);
    }
    return false;
}

} // namespace bondscape
