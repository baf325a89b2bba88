// codepage.cpp: conversion between code page 1250 bytes and the panes' Unicode text, through
// Qt's own "windows-1250" converter, with the three line-end forms kept apart.
#include "app/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

static constexpr const char *CODE_PAGE = "windows-1250";

QString paneTextFromBytes(const QByteArray &bytes)
{
    QStringDecoder decoder(CODE_PAGE);
    QString decoded = decoder.decode(bytes);
    QString text;
    text.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        QChar c = decoded.at(i);
        if (c == u'\r' && i + 1 < decoded.size() && decoded.at(i + 1) == u'\n') {
            text += QChar(PANE_BREAK_CRLF);
            ++i;
        } else if (c == u'\n') {
            text += QChar(PANE_BREAK_LF);
        } else if (c == u'\r') {
            text += QChar(PANE_BREAK_CR);
        } else {
            text += c;
        }
    }
    return text;
}

// Qt's encoder for the code page, with the decoder that checks what it gives: a character
// outside the code page comes out as 0x1A or as a look-alike byte, and its error flag, once set,
// stays set, so the decoded bytes are compared with the text instead.
struct Codec {
    QStringEncoder encoder{CODE_PAGE};
    QStringDecoder decoder{CODE_PAGE};

    // The bytes of `text` when every character of it is in the code page, else false.
    bool encodeExactly(QStringView text, QByteArray &bytes)
    {
        bytes = encoder.encode(text);
        return QString(decoder.decode(bytes)) == text;
    }
};

// Encodes one code point at a time, "?" for each one that the code page lacks.
static void encodeEach(Codec &codec, QStringView text, QByteArray &out)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size() &&
                       text[i + 1].isLowSurrogate()) ? 2 : 1;
        out += codec.encodeExactly(text.mid(i, n), bytes) ? bytes : QByteArray("?");
        i += n - 1;
    }
}

// Encodes a run without line marks: whole when it all fits the code page, else one by one.
static void encodeRun(Codec &codec, QStringView run, QByteArray &out)
{
    QByteArray bytes;
    if (codec.encodeExactly(run, bytes))
        out += bytes;
    else
        encodeEach(codec, run, out);
}

QByteArray bytesFromPaneText(const QString &text)
{
    Codec codec;
    QByteArray out;
    out.reserve(text.size() + text.count(PANE_BREAK_CRLF));
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        char16_t c = i < text.size() ? text.at(i).unicode() : 0;
        if (i < text.size() && c != PANE_BREAK_CRLF && c != PANE_BREAK_LF && c != PANE_BREAK_CR)
            continue;
        encodeRun(codec, QStringView(text).mid(start, i - start), out);
        if (c == PANE_BREAK_CRLF)
            out += "\r\n";
        else if (c == PANE_BREAK_LF)
            out += '\n';
        else if (c == PANE_BREAK_CR)
            out += '\r';
        start = i + 1;
    }
    return out;
}

QString paneTextFromForeign(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t c = text.at(i).unicode();
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            continue;  // the LF that follows makes the one break
        if (c == u'\r' || c == u'\n' || c == PANE_BREAK_LF || c == PANE_BREAK_CRLF)
            out += QChar(PANE_BREAK_CRLF);
        else if (c == PANE_BREAK_CR || c == 0)
            out += u'?';  // would read back as a CR or end the text
        else
            out += text.at(i);
    }
    return out;
}

QString foreignTextFromPane(const QString &text)
{
    QString out = text;
    out.replace(QChar(PANE_BREAK_CRLF), u'\n');
    out.replace(QChar(PANE_BREAK_LF), u'\n');
    out.replace(QChar(PANE_BREAK_CR), u'\r');
    return out;
}

int panePositionOfByte(const QByteArray &bytes, qsizetype offset)
{
    offset = qBound<qsizetype>(0, offset, bytes.size());
    int position = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n') {
            if (i + 1 == offset)
                break;  // the LF of a CR LF pair: the pair's one character
            ++i;
        }
        ++position;
    }
    return position;
}

qsizetype byteOffsetOfLineColumn(const QByteArray &bytes, qint64 line, qint64 column)
{
    qsizetype start = 0;
    for (qint64 l = 1; l < line; ++l) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            return bytes.size();
        start = end + 1;
    }
    return qMin<qint64>(bytes.size(), start + qMax<qint64>(column, 1) - 1);
}
