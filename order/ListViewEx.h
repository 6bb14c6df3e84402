#pragma once
#include <QTreeWidget>
#include <functional>

// A report-style list view that tells when its column dividers are dragged:
// the start of a drag, every step of it, and its end. A width set from code
// counts as a whole drag (begin, step, end at once).
class TListViewEx : public QTreeWidget {
public:
    using TColumnResizeEvent =
        std::function<void(TListViewEx* sender, int columnIndex, int columnWidth)>;

    explicit TListViewEx(QWidget* parent = nullptr);

    TColumnResizeEvent OnBeginColumnResize;
    TColumnResizeEvent OnEndColumnResize;
    TColumnResizeEvent OnColumnResize;

protected:
    virtual void DoBeginColumnResize(int columnIndex, int columnWidth);
    virtual void DoEndColumnResize(int columnIndex, int columnWidth);
    virtual void DoColumnResize(int columnIndex, int columnWidth);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sectionResized(int column, int oldWidth, int newWidth);

    bool tracking_ = false;
    bool dragging_ = false;
    int trackColumn_ = -1;
    int trackWidth_ = -1;
};
