#pragma once
// The small drawings on the Style panel's cards: a bent line, the letter A, an arrow, and the
// geometry sample (an O label, a double bond and a wedge), in the values they are given.
#include "engine/model/json.h"

#include <QWidget>

namespace bondscape {

class StylePreview : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Line, Label, Arrow, Geometry };
    explicit StylePreview(Kind kind, QWidget* parent = nullptr);
    // The values drawn; repaints only when they changed.
    void setLook(const Json& look);
    const Json& look() const { return look_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind kind_;
    Json look_ = Json::object();
};

} // namespace bondscape
