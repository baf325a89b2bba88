// gridmodel.cpp: the windows' sparse table model and its view with copying. A cell is found in
// its row by binary search over the filled cells' columns.
#include "app/gridmodel.h"

#include <QApplication>
#include <QBrush>
#include <QClipboard>
#include <QColor>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

// A table is built row by row as a GridData, newRow opening a row and put filling it, and is then
// moved whole into the model by setGrid. Painting and copying both go through CGridModel::cell,
// whose binary search needs the cells of a row in ascending column order; nothing here sorts them,
// so whoever fills the table must. A position without a stored cell yields a null pointer, which
// data() turns into an empty value and selectionText() into an empty field.
void GridData::newRow(const QString &name)
{
    rows.emplace_back();
    // A null name adds no header, while an empty but non-null one does. Names are matched to rows
    // by position, so a table should name its rows from the first on.
    if (!name.isNull())
        rowNames.append(name);
}

// Needs an earlier newRow, since back() on an empty table is undefined.
void GridData::put(int column, QString text, QString tip, CellMark mark)
{
    rows.back().push_back(GridCell{column, std::move(text), std::move(tip), mark});
}

// The reset makes attached views drop their indexes and selection. Pointers obtained from cell()
// or grid().rows before the call are no longer valid.
void CGridModel::setGrid(GridData data)
{
    beginResetModel();
    m_data = std::move(data);
    endResetModel();
}

const GridCell *CGridModel::cell(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_data.rows.size())
        return nullptr;
    const std::vector<GridCell> &cells = m_data.rows[size_t(row)];
    // Finds the first cell at or after `column`. With cells in columns 1, 4 and 7, a search for 5
    // lands on 7, and the comparison below turns that into null.
    auto it = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const GridCell &c, int col) { return c.column < col; });
    return it != cells.end() && it->column == column ? &*it : nullptr;
}

int CGridModel::rowCount(const QModelIndex &parent) const
{
    // The model is a flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_data.rows.size());
}

int CGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_data.columns.size());
}

QVariant CGridModel::data(const QModelIndex &index, int role) const
{
    const GridCell *c = cell(index.row(), index.column());
    if (!c)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return c->text;
    case Qt::ToolTipRole:
        return c->tip.isEmpty() ? QVariant() : QVariant(c->tip);
    case Qt::BackgroundRole:
        if (c->mark == CellMark::Conflict)
            return QBrush(QColor(0xf4, 0xb6, 0xb6));
        if (c->mark == CellMark::Differs)
            return QBrush(QColor(0xfa, 0xe8, 0xa0));
        return QVariant();
    // Gives the mark as a number, so it can be read without comparing colours.
    case Qt::UserRole:
        return int(c->mark);
    default:
        return QVariant();
    }
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section < m_data.columns.size() ? m_data.columns[section] : QVariant();
    if (section < m_data.rowNames.size())
        return m_data.rowNames[section];
    // Rows without a name are numbered from 1, so section 0 shows 1.
    return section + 1;
}

CGridView::CGridView(QWidget *parent) : QTableView(parent), m_model(new CGridModel(this))
{
    setModel(m_model);
    setFocusPolicy(Qt::StrongFocus);
    setTabKeyNavigation(false);  // Tab leaves the table for the next control
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
}

// Copies the rectangle around the selection, leaving unselected positions empty so that columns
// stay aligned. With "A" chosen at row 0, column 0 and "B" at row 1, column 2, the text is "A",
// two tabs, a line end, two tabs, "B" and a line end.
QString CGridView::selectionText() const
{
    const QModelIndexList chosen = selectionModel()->selectedIndexes();
    if (chosen.isEmpty())
        return QString();
    int top = chosen.first().row(), bottom = top, left = chosen.first().column(), right = left;
    for (const QModelIndex &i : chosen) {
        top = std::min(top, i.row());
        bottom = std::max(bottom, i.row());
        left = std::min(left, i.column());
        right = std::max(right, i.column());
    }
    QString out;
    for (int r = top; r <= bottom; ++r) {
        for (int c = left; c <= right; ++c) {
            if (c > left)
                out += QLatin1Char('\t');
            if (selectionModel()->isSelected(m_model->index(r, c)))
                if (const GridCell *cell = m_model->cell(r, c))
                    out += cell->text;
        }
        out += QLatin1Char('\n');
    }
    return out;
}

void CGridView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(selectionText());
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
