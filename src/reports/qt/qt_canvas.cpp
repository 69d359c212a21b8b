#include "reports/qt/qt_canvas.hpp"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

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
    // No shaping: ligatures (Carlito's "tt", "ti") would draw two letters as one glyph whose text
    // a PDF loses, so search, copying and screen readers would miss letters.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::ForceOutline | QFont::PreferNoShaping));
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

const QFontMetrics& CQtFontMeasure::of(const CReportFont& font) const
{
    if (last_ < cache_.size() && cache_[last_].font == font)
        return cache_[last_].metrics;
    for (size_t k = 0; k < cache_.size(); ++k)
        if (cache_[k].font == font) {
            last_ = k;
            return cache_[k].metrics;
        }
    const QFont f = qtReportFont(font);
    cache_.push_back(CEntry{font, device_ ? QFontMetrics(f, device_) : QFontMetrics(f)});
    last_ = cache_.size() - 1;
    return cache_.back().metrics;
}

CFontMetrics CQtFontMeasure::metrics(const CReportFont& font) const
{
    const QFontMetrics& fm = of(font);
    CFontMetrics m;
    m.height = fm.height();
    m.ascent = fm.ascent();
    m.externalLeading = fm.leading() > 0 ? fm.leading() : 0;
    m.averageWidth = fm.averageCharWidth();
    return m;
}

int CQtFontMeasure::textWidth(const CReportFont& font, std::string_view utf8) const
{
    return of(font).horizontalAdvance(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

} // namespace kelvo
