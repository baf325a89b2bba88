// codepage.h: the panes' edge between 8-bit text in code page 1250 and the Unicode text of Qt's
// widgets. A CR LF pair is a block break (U+2029), a lone LF a line separator (U+2028) and a lone
// CR a visible mark (U+21B5), so that every line end comes back as the bytes it was loaded as.
#pragma once
#include <QByteArray>
#include <QString>

inline constexpr char16_t PANE_BREAK_CRLF = u'\u2029';  // paragraph separator: a block break
inline constexpr char16_t PANE_BREAK_LF = u'\u2028';    // line separator inside a block
inline constexpr char16_t PANE_BREAK_CR = u'\u21b5';    // a lone CR, shown as a mark

// The pane text of `bytes` (code page 1250, any line ends; zero bytes are not expected).
QString paneTextFromBytes(const QByteArray &bytes);
// The bytes of a pane text; a character that code page 1250 cannot hold becomes "?".
QByteArray bytesFromPaneText(const QString &text);
// A text from outside (a paste or a drop) as a pane text: every line break a typed one.
QString paneTextFromForeign(const QString &text);
// A pane text for the outside (the clipboard): every line end a plain "\n", a lone CR "\r".
QString foreignTextFromPane(const QString &text);

// Pane position (in characters) of byte `offset` of `bytes`: a CR LF pair is one character.
int panePositionOfByte(const QByteArray &bytes, qsizetype offset);
// Byte offset of a position given by line and column (both from 1, the column in bytes, lines
// ended by LF) in `bytes`; clamped to the text.
qsizetype byteOffsetOfLineColumn(const QByteArray &bytes, qint64 line, qint64 column);
