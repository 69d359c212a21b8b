/*
 * Draws the lines of a QListWidget whose texts hold tab-separated fields as aligned columns, and
 * leaves the item texts themselves untouched. refresh splits every item at its tabs and finds the
 * widest field of each column in the list's font. It converts the stops from dialog units to
 * pixels using the font's average letter width, then stores the column starts and the widest
 * line's width. paint and sizeHint only read those stored values, so they go stale until refresh
 * runs again after the items or stops change. showTabColumns installs or reuses the delegate and
 * then calls refresh.
 */
#include "base/ui/tab_columns_view.hpp"

#include "base/tab_columns.hpp"

#include <QApplication>
#include <QListWidget>
#include <QPainter>

namespace kelvo {

namespace {

// The classic dialog unit: a quarter of the average width of the font's letters.
int averageLetterWidth(const QFontMetrics& fm)
{
    // The 52 letters are measured together and the total is divided back per letter, so narrow and
    // wide letters even out.
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Adding 26 rounds to the nearest pixel: a total of 390 gives (390 + 26) / 52 = 8. The floor
    // of 1 keeps the result positive even for a font that measures 0.
    return std::max(1, (fm.horizontalAdvance(letters) + 26) / 52);
}

} // namespace

CTabColumnsDelegate::CTabColumnsDelegate(QListWidget* list, std::vector<int> stopsInDialogUnits)
    : QStyledItemDelegate(list), list_(list), stops_(std::move(stopsInDialogUnits))
{
}

void CTabColumnsDelegate::setStops(std::vector<int> stopsInDialogUnits) { stops_ = std::move(stopsInDialogUnits); }

void CTabColumnsDelegate::refresh()
{
    const QFontMetrics fm(list_->font());
    std::vector<int> widest;
    for (int i = 0; i < list_->count(); ++i) {
        const QStringList parts = list_->item(i)->text().split(QLatin1Char('\t'));
        // widest grows to the column count of the line with the most parts; lines with fewer parts
        // leave the later columns as they were.
        if (widest.size() < static_cast<size_t>(parts.size()))
            widest.resize(static_cast<size_t>(parts.size()), 0);
        for (qsizetype k = 0; k < parts.size(); ++k)
            widest[static_cast<size_t>(k)] = std::max(widest[static_cast<size_t>(k)], fm.horizontalAdvance(parts[k]));
    }
    const int average = averageLetterWidth(fm);
    std::vector<int> stops;
    for (int dlu : stops_)
        stops.push_back(dialogUnitsToWidth(dlu, average));
    starts_ = tabColumnStarts(widest, stops, 2 * average);
    // With no items both vectors are empty and back() must not be read. Otherwise the widest line
    // ends at the last column's start plus that column's widest text.
    width_ = widest.empty() ? 0 : starts_.back() + widest.back();
    // Lays the items out again, so the view asks sizeHint anew and picks up the new width_.
    list_->doItemsLayout();
    list_->viewport()->update();
}

void CTabColumnsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList parts = opt.text.split(QLatin1Char('\t'));
    // With the text cleared, the style draws background, selection, focus and icon without the raw
    // tabbed text, which the loop below draws column by column.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                   : QPalette::Text));
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    for (qsizetype k = 0; k < parts.size(); ++k) {
        // A line with more parts than starts_ holds (for example, added after the last refresh)
        // draws its extra parts at offset 0.
        const int x = area.left() + margin + (static_cast<size_t>(k) < starts_.size() ? starts_[static_cast<size_t>(k)] : 0);
        const QRect cell(x, area.top(), std::max(0, area.right() - x + 1), area.height());
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[k]);
    }
    painter->restore();
}

QSize CTabColumnsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1);
    // Only widens, never narrows: every item gets the width of the widest line plus margins, so
    // the list can scroll horizontally to reach it.
    s.setWidth(std::max(s.width(), width_ + 2 * margin));
    return s;
}

CTabColumnsDelegate* showTabColumns(QListWidget* list, const std::vector<int>& stopsInDialogUnits)
{
    // This is null while the list still has some other delegate, such as Qt's default one. The new
    // delegate is parented to the list.
    auto* d = qobject_cast<CTabColumnsDelegate*>(list->itemDelegate());
    if (!d) {
        d = new CTabColumnsDelegate(list, stopsInDialogUnits);
        list->setItemDelegate(d);
    } else {
        d->setStops(stopsInDialogUnits);
    }
    d->refresh();
    return d;
}

} // namespace kelvo
