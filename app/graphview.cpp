// graphview.cpp: DOT to SVG through Graphviz's library (gvLayout with "dot", gvRenderData with
// "svg"), and the view that shows it.
#include "app/graphview.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <QKeyEvent>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QPainter>
#include <QPushButton>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtSvgWidgets/QGraphicsSvgItem>
#include <cmath>

#include "app/savefile.h"
#include "driver/messages.h"

// Graphviz keeps process-wide state (its graph dictionaries, the error hook), so one layout at a
// time, whichever thread asks.
static QMutex g_graphviz;

static QString g_lastGraphvizError;  // what the error hook collected, under g_graphviz

// Runs inside Graphviz while layoutDotAsSvg holds g_graphviz, so the append needs no lock of its
// own. The pieces are joined with nothing between them, each trimmed of its outer white space.
static int collectError(char *message)
{
    g_lastGraphvizError += QString::fromUtf8(message).trimmed();
    return 0;
}

// A context is created and released within the call, so no layout data is carried from one graph
// to the next. An empty return value is the sign of failure; on success `error` is left as it was.
QByteArray layoutDotAsSvg(const QByteArray &dot, QString *error)
{
    QMutexLocker lock(&g_graphviz);
    g_lastGraphvizError.clear();
    // The hook and the level are process-wide, so they are set under the lock. At level AGERR
    // plain warnings do not reach the hook, and a graph that merely draws warnings leaves the
    // collected text empty.
    agseterrf(collectError);
    agseterr(AGERR);
    QByteArray svg;
    GVC_t *gvc = gvContext();
    // The parser reads up to the terminating zero byte that QByteArray keeps after its data. A
    // syntax error gives a null graph, which skips the layout below and leaves `svg` empty.
    Agraph_t *g = gvc ? agmemread(dot.constData()) : nullptr;
    if (g && gvLayout(gvc, g, "dot") == 0) {
        char *data = nullptr;
        unsigned int length = 0;
        // The rendered buffer belongs to Graphviz, so its bytes are copied into `svg` before
        // gvFreeRenderData releases it.
        if (gvRenderData(gvc, g, "svg", &data, &length) == 0 && data)
            svg = QByteArray(data, qsizetype(length));
        gvFreeRenderData(data);
        gvFreeLayout(gvc, g);
    }
    // Release goes from the inside out: the layout above, which needs both the context and the
    // graph, then the graph, then the context.
    if (g)
        agclose(g);
    if (gvc)
        gvFreeContext(gvc);
    if (svg.isEmpty() && error)
        *error = g_lastGraphvizError.isEmpty() ? QStringLiteral("Graphviz nie rozmieścił grafu")
                                               : g_lastGraphvizError;
    return svg;
}

// Strong focus lets the canvas take the keyboard by click or Tab, without which the zoom keys
// would not arrive. The anchor keeps the point under the mouse in place while the scale changes.
CGraphCanvas::CGraphCanvas(QWidget *parent) : QGraphicsView(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
}

// Ctrl++ (as Ctrl+= too, the key that gives "+" with Shift on most keyboards) and Ctrl+-.
void CGraphCanvas::keyPressEvent(QKeyEvent *event)
{
    // Testing the Control bit alone, not the whole modifier set, lets Ctrl+Shift+= and Ctrl with
    // the keypad's plus through as well.
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    if (event->matches(QKeySequence::ZoomIn) ||
        (ctrl && (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal))) {
        emit zoomBy(1);
        return;
    }
    if (event->matches(QKeySequence::ZoomOut) || (ctrl && event->key() == Qt::Key_Minus)) {
        emit zoomBy(-1);
        return;
    }
    // Other keys keep the base view's behaviour, such as scrolling with the arrows.
    QGraphicsView::keyPressEvent(event);
}

void CGraphCanvas::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // A wheel notch is 120 units, so 240 gives 2 steps. A fine device may report less: 40
        // divides to 0 and is raised to 1, and -40 becomes -1. A purely sideways turn stays 0,
        // which CGraphView::zoomBy ignores.
        int steps = event->angleDelta().y() / 120;
        if (steps == 0)
            steps = event->angleDelta().y() > 0 ? 1 : event->angleDelta().y() < 0 ? -1 : 0;
        emit zoomBy(steps);
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

// The texts, the entries of m_buttons and the connections below share one order, so a button added
// or moved must change in all three.
CGraphView::CGraphView(QWidget *parent)
    : QWidget(parent), m_renderer(new QSvgRenderer(this)), m_scene(new QGraphicsScene(this)),
      m_canvas(new CGraphCanvas(this)), m_why(new QLabel(this))
{
    m_canvas->setScene(m_scene);
    m_why->setWordWrap(true);
    m_why->hide();
    auto *buttons = new QHBoxLayout;
    const char *const texts[] = {"Po&większ", "Po&mniejsz", "&Dopasuj do okna",
                                 "Eksport S&VG…", "Eksport P&NG…"};
    for (int i = 0; i < 5; ++i) {
        m_buttons[i] = new QPushButton(QString::fromUtf8(texts[i]), this);
        // Inside a dialog a push button would otherwise become the default one and be pressed by
        // Enter in another control.
        m_buttons[i]->setAutoDefault(false);
        buttons->addWidget(m_buttons[i]);
    }
    buttons->addStretch(1);
    connect(m_buttons[0], &QPushButton::clicked, this, [this] { zoomBy(1); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { zoomBy(-1); });
    connect(m_buttons[2], &QPushButton::clicked, this, &CGraphView::fitToWindow);
    connect(m_buttons[3], &QPushButton::clicked, this, [this] { askExport(false); });
    connect(m_buttons[4], &QPushButton::clicked, this, [this] { askExport(true); });
    connect(m_canvas, &CGraphCanvas::zoomBy, this, &CGraphView::zoomBy);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(m_why);
    layout->addWidget(m_canvas, 1);
    // Starts in the state without a picture. It comes last because setSvg uses the label, the
    // canvas and the buttons.
    setSvg(QByteArray());
}

// Keeps m_svg, the renderer and the scene in step: hasPicture() is true just when the renderer has
// loaded the bytes in m_svg, and the exports rely on that.
void CGraphView::setSvg(const QByteArray &svg, const QString &why)
{
    // Deletes the previous picture's item. The renderer is the view's child and not the item's, so
    // it survives and is loaded again.
    m_scene->clear();
    m_svg = svg;
    if (!svg.isEmpty() && m_renderer->load(svg)) {
        auto *item = new QGraphicsSvgItem;
        item->setSharedRenderer(m_renderer);
        m_scene->addItem(item);
        m_scene->setSceneRect(item->boundingRect());
    } else {
        // Bytes that Qt SVG cannot load count as no picture, so the canvas is hidden and the
        // buttons are disabled.
        m_svg.clear();
    }
    m_why->setText(why);
    m_why->setVisible(!why.isEmpty());
    m_canvas->setVisible(hasPicture());
    for (QPushButton *b : m_buttons)
        b->setEnabled(hasPicture());
    // A new picture starts at scale 1; a caller that wants it fitted calls fitToWindow afterwards.
    m_canvas->resetTransform();
}

// The horizontal factor stands for both directions, because zoomBy scales them equally and
// fitToWindow keeps the aspect ratio.
double CGraphView::zoom() const
{
    return m_canvas->transform().m11();
}

void CGraphView::zoomBy(int steps)
{
    if (!hasPicture() || steps == 0)
        return;
    // Two steps give 1.5625 and one step back gives 0.8, so equal numbers of steps in and out
    // cancel.
    const double factor = std::pow(1.25, steps);
    const double next = zoom() * factor;
    // A step that would leave the range is refused whole, not cut to the limit: at 45 one step up
    // would give 56.25, so the scale stays 45.
    if (next < 0.02 || next > 50)
        return;
    m_canvas->scale(factor, factor);
}

void CGraphView::fitToWindow()
{
    if (hasPicture())
        m_canvas->fitInView(m_scene->sceneRect(), Qt::KeepAspectRatio);
}

bool CGraphView::exportSvg(const QString &path) const
{
    // Writes the bytes given to setSvg, so the zoom on the screen has no effect on the file.
    return hasPicture() && writeResultsFile(path, m_svg.toStdString());
}

// The picture at twice its own size, on white.
bool CGraphView::exportPng(const QString &path) const
{
    if (!hasPicture())
        return false;
    const QSize size = m_renderer->defaultSize() * 2;
    // An 800 by 600 picture becomes 1600 by 1200. The limit of 200 million pixels bounds the image
    // to about 800 MB at four bytes a pixel, and the product is taken in 64 bits since two int
    // sides could overflow.
    if (size.isEmpty() || qint64(size.width()) * size.height() > 200'000'000)
        return false;
    QImage image(size, QImage::Format_ARGB32);
    if (image.isNull())
        return false;
    // A new QImage holds undefined pixels, and the SVG may leave parts of its area unpainted.
    image.fill(Qt::white);
    QPainter painter(&image);
    m_renderer->render(&painter);
    // The painter must let go of the image before it is saved.
    painter.end();
    // QSaveFile writes to a temporary file and replaces `path` at commit, so a failure in opening,
    // encoding or writing leaves an existing file as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && image.save(&file, "PNG") && file.commit();
}

void CGraphView::askExport(bool png)
{
    QFileDialog dialog(window());
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(png ? QStringLiteral("obraz PNG (*.png)") : QStringLiteral("rysunek SVG (*.svg)"));
    dialog.setDefaultSuffix(png ? QStringLiteral("png") : QStringLiteral("svg"));
    // Cancelling ends quietly; the message below is for a file that could not be written.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    if (!(png ? exportPng(path) : exportSvg(path))) {
        QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(CAPTION_ERROR),
                        QStringLiteral("Nie można zapisać rysunku."), QMessageBox::Ok, window());
        box.exec();
    }
}
