#include "common/modencryption.h"

namespace talvir::modEncryption {

namespace {

// The seed opens every scrambled text; any number from 16 to 254 would do,
// but it must never change, or stored values could not be read back.
constexpr int kSeed = 0xA5;

// Windows-1252 characters 0x80 to 0x9F; 0 where the code page has none
// (those codes stand for the control characters of the same number).
constexpr char16_t kHigh[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int codeOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u || (kHigh[i] == 0 && u == 0x80 + i))
            return 0x80 + i;
    return '?';
}

QChar charOf(int code)
{
    if (code >= 0x80 && code <= 0x9F && kHigh[code - 0x80] != 0)
        return QChar(kHigh[code - 0x80]);
    return QChar(char16_t(code));
}

QString pairOf(int value)
{
    return QString::number(value, 16).toUpper().rightJustified(2, u' ');
}

// Advances the 1-based key position, wrapping from the last character to the first.
int nextKeyPosition(int position, int keyLength)
{
    return position >= keyLength ? 1 : position + 1;
}

} // namespace

QString ScramblePassword(const QString& mode, const QString& key, const QString& text)
{
    if (key.isEmpty() || (mode != QLatin1String("E") && mode != QLatin1String("D")))
        return {};
    int keyPosition = 0;
    QString result;
    if (mode == QLatin1String("E")) {
        int previous = kSeed;
        result = pairOf(kSeed);
        for (const QChar c : text) {
            int value = (codeOf(c) + previous) % 255;
            keyPosition = nextKeyPosition(keyPosition, int(key.size()));
            value ^= codeOf(key.at(keyPosition - 1));
            result += pairOf(value);
            previous = value;
        }
        return result;
    }
    if (text.size() <= 2)
        return {};
    int previous = QString(text.left(2)).remove(u' ').toInt(nullptr, 16);
    for (qsizetype at = 2; at < text.size(); at += 2) {
        const int read = QString(text.mid(at, 2)).remove(u' ').toInt(nullptr, 16);
        keyPosition = nextKeyPosition(keyPosition, int(key.size()));
        int t = read ^ codeOf(key.at(keyPosition - 1));
        t = t <= previous ? t + 255 - previous : t - previous;
        result += charOf(t);
        previous = read;
    }
    return result;
}

} // namespace talvir::modEncryption
