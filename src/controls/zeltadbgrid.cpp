/*
 * Turns the notifications of a db::Query into table model signals and keeps the query's current
 * record and the view's current row in step. QueryModel subscribes to one query, maps the shown
 * columns to field positions and announces the query's row as currentMoved. ZeltaDBGrid answers
 * that signal by selecting the row, and a row picked in the view goes back through moveTo. The
 * following_ flag keeps the first path from setting off the second. Wheel input is collected into
 * whole notches, each offered to a handler, then to the query, then to normal scrolling.
 */
#include "zeltadbgrid.h"

#include <QHeaderView>
#include <QWheelEvent>
#include <cstdlib>

namespace {
// Qt gives wheel angles in eighths of a degree, so 120 is the 15 degrees of one ordinary mouse
// notch.
constexpr int WheelNotch = 120;

bool isNumeric(db::FieldType t)
{
    switch (t) {
    case db::FieldType::Integer:
    case db::FieldType::SmallInt:
    case db::FieldType::BigInt:
    case db::FieldType::Float: return true;
    default: return false;
    }
}
} // namespace

QueryModel::QueryModel(QObject* parent) : QAbstractTableModel(parent) {}

QueryModel::~QueryModel()
{
    // The subscribed callback captures this, so it must not outlive the model.
    if (query_)
        query_->unsubscribe(subscription_);
}

void QueryModel::setQuery(db::Query* query)
{
    if (query == query_)
        return;
    beginResetModel();
    if (query_)
        query_->unsubscribe(subscription_);
    query_ = query;
    // Subscription 0 merely stands for no query; the code tests query_, not this number, before
    // unsubscribing.
    subscription_ = query_ ? query_->subscribe([this](db::Query::Change c) { changed(c); }) : 0;
    resolve();
    endResetModel();
    // Sent after the reset has ended, because a reset makes the view drop its current index; the
    // grid then selects the row anew.
    emit currentMoved(currentRow());
}

void QueryModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    declared_ = std::move(columns);
    resolve();
    endResetModel();
    emit currentMoved(currentRow());
}

// Field positions can change with every open (a new select text maps its
// columns afresh), so names are looked up again on each reset.
void QueryModel::resolve()
{
    // The count last told to the view, kept so that RowsAdded can work out which rows are new.
    rows_ = query_ && query_->isOpen() ? query_->recordCount() : 0;
    shown_.clear();
    fieldIndex_.clear();
    if (declared_.empty() && query_) {
        for (int i = 0; i < query_->fieldCount(); ++i) {
            shown_.push_back({query_->fieldDef(i).name, QString(), 0});
            fieldIndex_.push_back(i);
        }
        return;
    }
    shown_ = declared_;
    for (const GridColumn& c : shown_) {
        // The first field whose name matches without regard to case wins; -1 keeps the column with
        // its header but leaves its cells blank.
        int found = -1;
        for (int i = 0; query_ && i < query_->fieldCount() && found < 0; ++i)
            if (query_->fieldDef(i).name.compare(c.field, Qt::CaseInsensitive) == 0)
                found = i;
        fieldIndex_.push_back(found);
    }
}

int QueryModel::currentRow() const
{
    // Record numbers start at 1 and model rows at 0, so record 1 is row 0.
    return query_ && query_->isOpen() && !query_->isEmpty() ? query_->recNo() - 1 : -1;
}

void QueryModel::changed(db::Query::Change change)
{
    switch (change) {
    case db::Query::Change::Reset:
        beginResetModel();
        resolve();
        endResetModel();
        emit currentMoved(currentRow());
        break;
    case db::Query::Change::RowsAdded: {
        const int n = query_->isOpen() ? query_->recordCount() : 0;
        if (n > rows_) {
            // With 50 rows known and 80 now read, rows 50 to 79 are inserted. rows_ must change
            // between the begin and end calls, as Qt requires.
            beginInsertRows({}, rows_, n - 1);
            rows_ = n;
            endInsertRows();
        } else if (n < rows_) {
            beginResetModel();
            resolve();
            endResetModel();
        }
        break;
    }
    case db::Query::Change::Current: emit currentMoved(currentRow()); break;
    }
}

int QueryModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int QueryModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(shown_.size()); }

QVariant QueryModel::data(const QModelIndex& index, int role) const
{
    // Checked against the query's own count too, since the query can shrink before its
    // notification has updated rows_.
    if (!query_ || !index.isValid() || index.row() >= rows_ || index.row() >= query_->recordCount())
        return {};
    const int f = fieldIndex_[std::size_t(index.column())];
    if (f < 0 || f >= query_->fieldCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: return query_->cell(index.row(), f).toString();
    case Qt::TextAlignmentRole:
        return isNumeric(query_->fieldDef(f).type) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default: return {};
    }
}

QVariant QueryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= int(shown_.size()))
        return QAbstractTableModel::headerData(section, orientation, role);
    const GridColumn& c = shown_[std::size_t(section)];
    return c.title.isEmpty() ? c.field : c.title;
}

ZeltaDBGrid::ZeltaDBGrid(QWidget* parent) : QTableView(parent), model_(new QueryModel(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    connect(model_, &QueryModel::currentMoved, this, &ZeltaDBGrid::follow);
    connect(model_, &QAbstractItemModel::modelReset, this, &ZeltaDBGrid::applyWidths);
}

ZeltaDBGrid::~ZeltaDBGrid()
{
    // No notification may reach a half-destroyed view.
    model_->setQuery(nullptr);
}

void ZeltaDBGrid::setQuery(db::Query* query) { model_->setQuery(query); }

void ZeltaDBGrid::setColumns(std::vector<GridColumn> columns) { model_->setColumns(std::move(columns)); }

void ZeltaDBGrid::applyWidths()
{
    const auto& cols = model_->columns();
    for (int i = 0; i < int(cols.size()); ++i)
        if (cols[std::size_t(i)].width > 0)
            horizontalHeader()->resizeSection(i, cols[std::size_t(i)].width);
    // A last column of no declared width takes the rest. The header only ever
    // stretches it beyond its own size (100 by default), which alone would
    // make a narrow grid scroll sideways: start it from the smallest size.
    QHeaderView* h = horizontalHeader();
    const int last = h->count() - 1;
    // Stretching is switched off so that the small size is set on the section itself, then on
    // again so that it fills the remaining width.
    if (h->stretchLastSection() && last >= 0 && (last >= int(cols.size()) || cols[std::size_t(last)].width <= 0)) {
        h->setStretchLastSection(false);
        h->resizeSection(last, h->minimumSectionSize());
        h->setStretchLastSection(true);
    }
}

void ZeltaDBGrid::follow(int row)
{
    // Setting the current index below calls currentChanged, which would otherwise send the query a
    // move of its own.
    following_ = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        // Keeps the column the user was in while the row changes; column 0 when there was no
        // current cell.
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        const QModelIndex idx = model_->index(row, col);
        selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(idx);
    }
    following_ = false;
}

void ZeltaDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    db::Query* q = query();
    // The shown rows are already read, so this move never goes to the server.
    if (!following_ && current.isValid() && q && q->isOpen() && current.row() + 1 != q->recNo())
        q->moveTo(current.row() + 1);
}

// The handler comes first and can claim the step through the handled reference. Otherwise the step
// counts as handled only if the record number changed, so at either end of the rows it returns
// false and wheelEvent scrolls the view.
bool ZeltaDBGrid::wheelStep(const WheelHandler& handler, int direction, Qt::KeyboardModifiers shift, QPoint pos)
{
    bool handled = false;
    if (handler)
        handler(*this, shift, pos, handled);
    db::Query* q = query();
    if (!handled && q && q->isOpen()) {
        const int before = q->recNo();
        if (direction > 0)
            q->next();
        else
            q->prior();
        handled = q->recNo() != before;
    }
    return handled;
}

bool ZeltaDBGrid::wheelDown(Qt::KeyboardModifiers shift, QPoint pos) { return wheelStep(onWheelDown_, +1, shift, pos); }

bool ZeltaDBGrid::wheelUp(Qt::KeyboardModifiers shift, QPoint pos) { return wheelStep(onWheelUp_, -1, shift, pos); }

void ZeltaDBGrid::wheelEvent(QWheelEvent* e)
{
    const int delta = e->angleDelta().y();
    // Purely horizontal movement has no part in stepping rows.
    if (delta == 0) {
        QTableView::wheelEvent(e);
        return;
    }
    // One step per notch of accumulated delta; a partial notch waits for the next event.
    wheelAccumulator_ += delta;
    const QPoint pos = e->globalPosition().toPoint();
    // Three events of 50 add up to 150: the third gives one upward step and leaves 30 waiting. A
    // single -240 gives two downward steps and leaves 0.
    while (std::abs(wheelAccumulator_) >= WheelNotch) {
        const bool down = wheelAccumulator_ < 0;
        wheelAccumulator_ += down ? WheelNotch : -WheelNotch;
        const bool handled = down ? wheelDown(e->modifiers(), pos) : wheelUp(e->modifiers(), pos);
        if (!handled) {
            // The step the grid did not take scrolls the view as usual.
            QWheelEvent step(e->position(), e->globalPosition(), QPoint(), QPoint(0, down ? -WheelNotch : WheelNotch),
                             e->buttons(), e->modifiers(), e->phase(), e->inverted(), e->source());
            QTableView::wheelEvent(&step);
        }
    }
    // Accepted even for a partial notch, so that the event does not pass on to a parent widget and
    // scroll that as well.
    e->accept();
}
