#pragma once
// The window's own header: a drag region and the caption buttons (the window has no system
// frame).
#include <QAbstractButton>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace bondscape {

// The build's platform tag decides how the caption buttons look.
enum class CaptionStyle { Windows, Linux, MacOS };
CaptionStyle platformCaptionStyle();

class CaptionButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { FullScreen, Minimise, Maximise, Close };
    CaptionButton(Glyph glyph, CaptionStyle style, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    Glyph glyph() const { return glyph_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Glyph glyph_;
    CaptionStyle style_;
    bool hovered_ = false;
};

class CaptionBar : public QWidget {
    Q_OBJECT
public:
    explicit CaptionBar(QWidget* parent = nullptr);

    CaptionButton* fullScreenButton() const { return fullScreen_; }
    CaptionButton* minimiseButton() const { return minimise_; }
    CaptionButton* maximiseButton() const { return maximise_; }
    CaptionButton* closeButton() const { return close_; }
    // Where menus and other header content go, left of the caption buttons.
    QHBoxLayout* contentLayout() const { return content_; }
    void setTitle(const QString& title);
    // Tooltip and label of the button that toggles full-screen mode.
    void showFullScreenState(bool fullScreen);

Q_SIGNALS:
    void fullScreenRequested();
    void minimiseRequested();
    void maximiseRequested();
    void closeRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CaptionStyle style_;
    QHBoxLayout* content_;
    QLabel* title_;
    CaptionButton* fullScreen_;
    CaptionButton* minimise_;
    CaptionButton* maximise_;
    CaptionButton* close_;
};

} // namespace bondscape
