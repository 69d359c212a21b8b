#pragma once
// Lists whose lines hold tab-separated columns, shown as real columns: each column starts right
// of the widest text of the column before it, never before its tab stop (dialog units of the
// list's font). The items keep their texts with the tabs (keyboard search, copying).
#include <QStyledItemDelegate>

#include <vector>

class QListWidget;

namespace kelvo {

class CTabColumnsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    CTabColumnsDelegate(QListWidget* list, std::vector<int> stopsInDialogUnits);

    void setStops(std::vector<int> stopsInDialogUnits);
    // Measures the items again; call after filling the list.
    void refresh();
    // Where the columns start, in pixels from the text's left edge.
    const std::vector<int>& starts() const { return starts_; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QListWidget* list_;
    std::vector<int> stops_; // dialog units
    std::vector<int> starts_;
    int width_ = 0;          // of the widest line
};

// Shows the list's lines in columns (installs the delegate once) and measures them; call again
// after every refill. Returns the delegate.
CTabColumnsDelegate* showTabColumns(QListWidget* list, const std::vector<int>& stopsInDialogUnits = {});

} // namespace kelvo
