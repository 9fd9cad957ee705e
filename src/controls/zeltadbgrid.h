#pragma once
// The read-only grid over a query definition. Its current row and the
// definition's current row follow each other; the mouse wheel moves the
// definition one row per notch instead of scrolling the view.

#include "db/query.h"

#include <QAbstractTableModel>
#include <QTableView>
#include <functional>
#include <vector>

struct GridColumn {
    QString field;  // field name of the definition
    QString title;  // header text; the field name when empty
    int width = 0;  // in pixels; 0 leaves the view's default width
};

// The rows a definition has read so far, as a table model. The definition
// is not owned and must outlive the model or be detached first.
class QueryModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit QueryModel(QObject* parent = nullptr);
    ~QueryModel() override;

    void setQuery(db::Query* query);
    db::Query* query() const { return query_; }

    // The columns shown, in order; an empty list shows every field of the definition.
    void setColumns(std::vector<GridColumn> columns);
    const std::vector<GridColumn>& columns() const { return shown_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The definition moved to this 0-based row; -1 when it has none.
    void currentMoved(int row);

private:
    void changed(db::Query::Change change);
    void resolve();
    int currentRow() const;

    db::Query* query_ = nullptr;
    int subscription_ = 0;
    std::vector<GridColumn> declared_;
    std::vector<GridColumn> shown_;
    std::vector<int> fieldIndex_; // per shown column, -1 for a name the definition lacks
    int rows_ = 0;
};

class ZeltaDBGrid : public QTableView {
    Q_OBJECT

public:
    // Offered each wheel notch before the grid moves the definition; setting
    // `handled` keeps the row where it is. `pos` is in screen coordinates.
    using WheelHandler = std::function<void(ZeltaDBGrid& sender, Qt::KeyboardModifiers shift, QPoint pos, bool& handled)>;

    explicit ZeltaDBGrid(QWidget* parent = nullptr);
    ~ZeltaDBGrid() override;

    void setQuery(db::Query* query);
    db::Query* query() const { return model_->query(); }
    void setColumns(std::vector<GridColumn> columns);
    QueryModel* queryModel() const { return model_; }

    void setOnMouseWheelDown(WheelHandler h) { onWheelDown_ = std::move(h); }
    void setOnMouseWheelUp(WheelHandler h) { onWheelUp_ = std::move(h); }

    // One notch toward / away from the user; true when the step was handled.
    bool wheelDown(Qt::KeyboardModifiers shift, QPoint pos);
    bool wheelUp(Qt::KeyboardModifiers shift, QPoint pos);

protected:
    void wheelEvent(QWheelEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool wheelStep(const WheelHandler& handler, int direction, Qt::KeyboardModifiers shift, QPoint pos);
    void follow(int row);
    void applyWidths();

    QueryModel* model_;
    WheelHandler onWheelDown_;
    WheelHandler onWheelUp_;
    int wheelAccumulator_ = 0;
    bool following_ = false;
};
