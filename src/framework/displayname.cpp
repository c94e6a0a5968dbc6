/*
 * Turns a name into a text where every invisible or confusable character shows as an escape.
 * DisplayName walks the UTF-16 units one by one, joining surrogate pairs into code points, and
 * asks shownEscaped whether each is drawn as itself; appendEscape writes the escape. Since the
 * backslash itself is doubled, an escape in the output cannot be mistaken for text that was in the
 * name, which keeps different names apart.
 */
#include "framework/displayname.h"

namespace framework {

namespace {

// The characters that draw nothing (or move others) although they are not
// controls by their category: the default-ignorable code points of Unicode,
// combining ones included.
bool ignorable(char32_t c)
{
    return c == 0x00AD || c == 0x034F || c == 0x061C || c == 0x115F || c == 0x1160 || c == 0x17B4 || c == 0x17B5
           || (c >= 0x180B && c <= 0x180F) || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E)
           || (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF
           || c == 0xFFA0 || (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A)
           || (c >= 0xE0000 && c <= 0xE0FFF);
}

bool shownEscaped(char32_t c)
{
    // The plain space is decided by position in DisplayName, not here.
    if (c == U' ')
        return false;
    if (ignorable(c))
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

void appendEscape(QString &out, char32_t c)
{
    const QString hex = QString::number(uint(c), 16).toUpper();
    if (c < 0x80)
        out += QStringLiteral("\\x") + hex.rightJustified(2, u'0');
    else if (c <= 0xFFFF)
        out += QStringLiteral("\\u") + hex.rightJustified(4, u'0');
    else
        out += QStringLiteral("\\U") + hex.rightJustified(8, u'0');
}

} // namespace

QString DisplayName(const QString &name)
{
    // The blanks at either end are the only plain spaces shown escaped.
    qsizetype first = 0;
    qsizetype end = name.size();
    // Finds the run of inner text between leading and trailing blanks; for a name of spaces only,
    // first reaches the end and every space is escaped.
    while (first < end && name[first] == u' ')
        ++first;
    while (end > first && name[end - 1] == u' ')
        --end;

    QString out;
    out.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar ch = name[i];
        if (ch == u' ') {
            if (i < first || i >= end)
                appendEscape(out, U' ');
            else
                out += ch;
            continue;
        }
        if (ch == u'\\') {
            out += QStringLiteral("\\\\");
            continue;
        }
        // A valid pair is judged as one code point and copied or escaped whole; a surrogate with
        // no partner falls through and, by its category, is escaped alone.
        if (ch.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t c = QChar::surrogateToUcs4(ch, name[i + 1]);
            if (shownEscaped(c))
                appendEscape(out, c);
            else
                out += QStringView(name).mid(i, 2);
            ++i;
            continue;
        }
        const char16_t u = ch.unicode();
        // Only low surrogates in this range carry a byte; for example 0xDCE9 shows as \xE9.
        if (u >= 0xDC80 && u <= 0xDCFF) {
            // A byte of the process name that was not UTF-8 (see nameFromBytes).
            out += QStringLiteral("\\x") + QString::number(u - 0xDC00, 16).toUpper();
            continue;
        }
        if (shownEscaped(u))
            appendEscape(out, u);
        else
            out += ch;
    }
    return out;
}

QString MenuText(const QString &name)
{
    // Run after escaping, so an "&" from the name and none from the escapes is doubled.
    return DisplayName(name).replace(u'&', QStringLiteral("&&"));
}

} // namespace framework
