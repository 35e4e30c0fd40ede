#pragma once
// A one-line label that gives up width when its window narrows: it asks for
// its preferred width but can shrink to its minimum, then shows as much of
// its text as fits (ended by "…", or simply cut where the text scrolls).
#include <QLabel>

namespace ui {

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The least width asked for; a longer text asks for its own width.
    void setPreferredWidth(int width) { preferred_ = width; updateGeometry(); }
    // Qt::ElideNone cuts the text at the edge without a mark.
    void setElideMode(Qt::TextElideMode mode) { mode_ = mode; update(); }
    // The text as it is drawn now.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int preferred_ = 0;
    Qt::TextElideMode mode_ = Qt::ElideRight;
};

} // namespace ui
