#pragma once
// The rules speak UTF-8 std::string; the widgets speak QString.
#include <QString>

#include <string>
#include <string_view>

namespace kelvo {

inline QString qtText(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

inline std::string utf8Text(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<size_t>(b.size()));
}

} // namespace kelvo
