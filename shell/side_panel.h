#pragma once
// The right-hand side panel around the analysis: a drag handle on its left edge to resize it,
// and a collapsed state 28 pixels wide with a button that restores it.
#include <QWidget>

class QToolButton;

namespace bondscape {

inline constexpr int kSidePanelWidth = 332;
inline constexpr int kCollapsedPanelWidth = 28;

// The panel width a drag gives: start width − (pointer x − start x), collapsed (0) below 80
// pixels, else clamped to 160–600.
int draggedPanelWidth(int startWidth, int startX, int pointerX);

class SidePanel : public QWidget {
    Q_OBJECT
public:
    SidePanel(QWidget* content, QWidget* parent = nullptr);
    bool collapsed() const { return collapsed_; }
    void setCollapsed(bool collapsed);
    int lastWidth() const { return lastWidth_; }
    QWidget* handle() const { return handle_; }
    QToolButton* restoreButton() const { return restore_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyWidth(int width);

    QWidget* content_;
    QWidget* handle_;
    QToolButton* restore_;
    bool collapsed_ = false;
    int lastWidth_ = kSidePanelWidth;
    int dragStartX_ = 0;
    int dragStartWidth_ = kSidePanelWidth;
    bool dragging_ = false;
};

} // namespace bondscape
