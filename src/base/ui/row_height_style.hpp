#pragma once
// Rows of lists and tables tall enough for the font's real letters: the dots of Ö and Ä and the
// ring of Å reach above the ascent some fonts declare, and a row cut to that ascent reads
// "Öhman" as "Ohman".
#include <QProxyStyle>

class QFont;

namespace kelvo {

// The height a line of text in the font needs: the ink of accented capitals above the baseline
// (or the ascent when it is higher), the same room below the descent so that centred text keeps
// it, the font's leading and a pixel above and below.
int textRowHeight(const QFont& font);

// The application's style with item rows of textRowHeight at least.
class CRowHeightStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
};

} // namespace kelvo
