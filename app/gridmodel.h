// gridmodel.h: the tables of the analysis windows: a table model whose rows keep only their
// filled cells (an LL(1) or LR table of thousands of rows and hundreds of columns is mostly
// empty), and a table view whose Ctrl+C copies the selected cells as tab-separated text.
#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>
#include <vector>

// How a cell is marked.
enum class CellMark : unsigned char { None, Differs, Conflict };

struct GridCell {
    int column = 0;
    QString text;
    QString tip;  // tooltip; empty for none
    CellMark mark = CellMark::None;
};

// A table's content, made in a worker thread and handed to a CGridModel.
struct GridData {
    QStringList columns;                     // column headers
    QStringList rowNames;                    // row headers; empty for numbered rows
    std::vector<std::vector<GridCell>> rows; // each row's filled cells in column order
    // Appends a cell to the last row (its column after the row's others).
    void put(int column, QString text, QString tip = QString(), CellMark mark = CellMark::None);
    void newRow(const QString &name = QString());
};

class CGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CGridModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}
    void setGrid(GridData data);
    const GridData &grid() const { return m_data; }
    const GridCell *cell(int row, int column) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    GridData m_data;
};

// A table view over a CGridModel: rows of one height (the view need not measure each row), the
// marks coloured, and Ctrl+C copying the selection as lines of tab-separated cells.
class CGridView : public QTableView {
    Q_OBJECT
public:
    explicit CGridView(QWidget *parent = nullptr);
    CGridModel *grid() const { return m_model; }
    QString selectionText() const;  // what Ctrl+C copies

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    CGridModel *m_model;
};
