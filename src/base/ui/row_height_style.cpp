/*
 * Computes a row height from the ink of accented capitals, and makes a proxy style raise item-view
 * rows to at least that height.
 */
#include "base/ui/row_height_style.hpp"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QStyleOption>

#include <algorithm>

namespace kelvo {

int textRowHeight(const QFont& font)
{
    // Measuring ink is not free and a list asks for every row: remember each font's answer.
    static QHash<QString, int> known;
    const QString key = font.key();
    if (const auto it = known.constFind(key); it != known.constEnd())
        return *it;
    const QFontMetrics fm(font);
    // accentTop is how far the accents reach above the baseline, and above is what they add beyond
    // the ascent. E.g. ascent 11 and ink top 13 give 2, so height 15 and leading 0 make 15 + 4 + 0
    // + 2 = 21.
    const int accentTop = -fm.tightBoundingRect(QStringLiteral("ÅÄÖÉÜÕ")).top();
    const int above = std::max(0, accentTop - fm.ascent());
    const int h = fm.height() + 2 * above + fm.leading() + 2;
    known.insert(key, h);
    return h;
}

QSize CRowHeightStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                        const QWidget* widget) const
{
    QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
    // Only item-view rows are changed, and only ever raised. The option's font is used, else the
    // widget's, else the default.
    if (type == CT_ItemViewItem && option) {
        const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
        const QFont font = item ? item->font : widget ? widget->font() : QFont();
        s.setHeight(std::max(s.height(), textRowHeight(font)));
    }
    return s;
}

} // namespace kelvo
