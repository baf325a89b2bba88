// graphview.h: pictures of the analysis windows (a derivation tree, an LR automaton): a DOT
// graph laid out by Graphviz's own library into SVG, shown with Qt SVG on a graphics scene,
// with zoom (Ctrl+wheel, Ctrl++ and Ctrl+-), fit to the window and export to SVG and PNG.
#pragma once
#include <QByteArray>
#include <QGraphicsView>
#include <QString>
#include <QWidget>

class QGraphicsScene;
class QLabel;
class QPushButton;
class QSvgRenderer;

// The SVG of `dot` laid out by Graphviz's "dot" layout; empty, with `error` set, when Graphviz
// refuses the graph. Safe to call from any thread: the calls into Graphviz are serialised.
QByteArray layoutDotAsSvg(const QByteArray &dot, QString *error = nullptr);

// The most nodes a graph may have to be drawn; a larger one is shown as its table only.
inline constexpr int kMostDrawnNodes = 300;

class CGraphCanvas : public QGraphicsView {
    Q_OBJECT
public:
    explicit CGraphCanvas(QWidget *parent = nullptr);
signals:
    void zoomBy(int steps);
protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
};

class CGraphView : public QWidget {
    Q_OBJECT
public:
    explicit CGraphView(QWidget *parent = nullptr);

    // Shows the picture `svg`; an empty one clears the view and shows `why` instead.
    void setSvg(const QByteArray &svg, const QString &why = QString());
    const QByteArray &svg() const { return m_svg; }
    bool hasPicture() const { return !m_svg.isEmpty(); }
    double zoom() const;           // the scale of the picture on the screen
    void zoomBy(int steps);        // each step 1.25 times larger (or smaller)
    void fitToWindow();
    bool exportSvg(const QString &path) const;
    bool exportPng(const QString &path) const;
    CGraphCanvas *canvas() const { return m_canvas; }

private:
    void askExport(bool png);

    QByteArray m_svg;
    QSvgRenderer *m_renderer;
    QGraphicsScene *m_scene;
    CGraphCanvas *m_canvas;
    QLabel *m_why;                     // why there is no picture
    QPushButton *m_buttons[5] = {};    // larger, smaller, fit, SVG, PNG
};
