// paneedit.h: one text pane of the form: a plain-text edit without wrapping or scroll bars that
// holds code page 1250 bytes (converted at its edge, line ends kept) and, for the input pane,
// refuses a new line once no further line fits in its height.
#pragma once
#include <QByteArray>
#include <QPlainTextEdit>

class CPaneEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CPaneEdit(QWidget *parent = nullptr);

    void setBytes(const QByteArray &bytes);  // replaces the text, byte for byte
    QByteArray bytes() const;                 // the text as bytes, line ends as they were
    void setLineLimit(bool on) { m_bLineLimit = on; }
    int lineCount() const;     // lines of the text; no wrapping, so every break starts one
    int visibleLines() const;  // whole lines that fit in the pane's height

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void dragEnterEvent(QDragEnterEvent *event) override;

private:
    bool roomForBreaks(int added) const;
    void insertTyped(const QString &text);

    bool m_bLineLimit = false;  // refuse line breaks that would pass the visible height
};
