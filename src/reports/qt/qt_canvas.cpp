#include "reports/qt/qt_canvas.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>

#include <cstdlib>

namespace kelvo {

namespace {

QString twinOf(const QString& face, uint8_t pitchAndFamily)
{
    const QString f = face.toLower();
    if (f == "arial" || f == "helvetica" || f == "system" || f == "ms sans serif")
        return QStringLiteral("Liberation Sans");
    if (f == "times new roman" || f == "times" || f == "ms serif")
        return QStringLiteral("Liberation Serif");
    if (f == "courier new" || f == "courier" || f.startsWith("roman 1"))
        return QStringLiteral("Liberation Mono");
    if (f == "calibri")
        return QStringLiteral("Carlito");
    // By the pitch and family byte: family in the high nibble, pitch in the low bits.
    switch (pitchAndFamily & 0xF0) {
    case 0x10: return QStringLiteral("Liberation Serif");
    case 0x30: return QStringLiteral("Liberation Mono");
    default: break;
    }
    if ((pitchAndFamily & 3) == 1)
        return QStringLiteral("Liberation Mono");
    return QStringLiteral("Liberation Sans");
}

} // namespace

QString resolvedFamily(const CReportFont& f)
{
    const QString face = QString::fromUtf8(f.face.data(), static_cast<qsizetype>(f.face.size()));
    static const QStringList families = QFontDatabase::families();
    // A face the machine has is used as it is, unless it is a bitmap (non-scalable) font.
    if (!face.isEmpty() && families.contains(face, Qt::CaseInsensitive) && QFontDatabase::isSmoothlyScalable(face))
        return face;
    return twinOf(face, f.pitchAndFamily);
}

QFont qtReportFont(const CReportFont& f)
{
    QFont font(resolvedFamily(f));
    const int h = std::abs(f.height);
    // A negative height is the character height (the em); a positive one the cell, about 1.15 em.
    int px = f.height < 0 ? h : (h * 100 + 57) / 115;
    font.setPixelSize(px > 0 ? px : 1);
    font.setWeight(static_cast<QFont::Weight>(f.weight >= 100 && f.weight <= 1000 ? f.weight : 400));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

CQtCanvas::CQtCanvas(QPainter* painter, QPaintDevice* device, int dpiX, int dpiY, int screenDpiX, int screenDpiY,
                     bool isScreen, bool layoutOnly)
    : p_(painter), device_(device), dpiX_(dpiX), dpiY_(dpiY), screenDpiX_(screenDpiX), screenDpiY_(screenDpiY),
      isScreen_(isScreen), layoutOnly_(layoutOnly || !painter)
{
}

CFontMetrics CQtCanvas::measure(const QFont& f) const
{
    const QFontMetrics fm = device_ ? QFontMetrics(f, device_) : QFontMetrics(f);
    CFontMetrics m;
    m.height = fm.height();
    m.ascent = fm.ascent();
    m.externalLeading = fm.leading() > 0 ? fm.leading() : 0;
    m.averageWidth = fm.averageCharWidth();
    return m;
}

void CQtCanvas::selectFont(FontRole, const CReportFont& font)
{
    font_ = qtReportFont(font);
    metrics_ = measure(font_);
    if (p_ && !layoutOnly_)
        p_->setFont(font_);
}

CFontMetrics CQtCanvas::metricsOf(const CReportFont& font) const
{
    return measure(qtReportFont(font));
}

int CQtCanvas::textWidth(std::string_view utf8) const
{
    const QFontMetrics fm = device_ ? QFontMetrics(font_, device_) : QFontMetrics(font_);
    return fm.horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

bool CQtCanvas::bandVisible(int top, int bottom) const
{
    if (layoutOnly_)
        return false;
    if (bandBottom_ <= bandTop_)
        return true;
    return bottom >= bandTop_ && top <= bandBottom_;
}

void CQtCanvas::text(int x, int y, std::string_view utf8, Align align)
{
    if (layoutOnly_ || utf8.empty())
        return;
    const QString s = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    int left = x;
    if (align != Align::Left) {
        const int w = textWidth(utf8);
        left = align == Align::Right ? x - w : x - w / 2;
    }
    p_->setPen(QPen(Qt::black));
    p_->drawText(QPoint(left, y + metrics_.ascent), s);
}

void CQtCanvas::line(int x1, int y1, int x2, int y2, int penWidth)
{
    if (layoutOnly_)
        return;
    p_->setPen(QPen(Qt::black, penWidth < 1 ? 1 : penWidth));
    p_->drawLine(x1, y1, x2, y2);
}

void CQtCanvas::rect(int left, int top, int right, int bottom, int penWidth)
{
    if (layoutOnly_)
        return;
    p_->setPen(QPen(Qt::black, penWidth < 1 ? 1 : penWidth));
    p_->setBrush(Qt::NoBrush);
    p_->drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void CQtCanvas::checkBox(int x, int y, int n, bool ticked)
{
    if (layoutOnly_)
        return;
    const CCheckBoxGeometry g = checkBoxGeometry(dpiX_, dpiY_, x, y, n);
    p_->setBrush(Qt::NoBrush);
    p_->setPen(QPen(Qt::black, g.framePen));
    p_->drawRect(QRect(QPoint(g.left, g.top), QPoint(g.right, g.bottom)));
    if (ticked) {
        QPen pen(Qt::black, g.tickPen);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p_->setPen(pen);
        const QPoint pts[3] = {{g.tx[0], g.ty[0]}, {g.tx[1], g.ty[1]}, {g.tx[2], g.ty[2]}};
        p_->drawPolyline(pts, 3);
    }
}

void CQtCanvas::clip(int left, int top, int right, int bottom)
{
    if (!layoutOnly_)
        p_->setClipRect(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void CQtCanvas::resetClip()
{
    if (!layoutOnly_)
        p_->setClipping(false);
}

} // namespace kelvo
