/*
 * A flat table model for the skinned list control. Each entry of rows_ holds a vector of cell
 * texts, an icon index, a check flag and an integer of user data; each entry of columns_ holds a
 * title and an alignment. A row may hold fewer texts than there are columns: a missing cell reads
 * as an empty string, and SetText grows the vector when a cell past its end is written. Every
 * change is wrapped in Qt's begin/end calls or announced with dataChanged, so attached views stay
 * in step. Setters ignore rows that fail Valid, and getters return defaults for them.
 */
#include "ui/skin/CKvnListCtrl.h"

namespace kx {

// Only the invisible root has children, so a valid parent gets 0 and the model stays a flat list
// rather than a tree.
int KvnListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int KvnListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant KvnListModel::data(const QModelIndex& index, int role) const {
    // Only the row is checked here; a column past the end of the row's texts still reads as an
    // empty string through Text.
    if (!index.isValid() || !Valid(index.row())) return {};
    const Row& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return Text(index.row(), index.column());
        case Qt::CheckStateRole:
            // The check state is given only on column 0 and only while checkable_ is set;
            // otherwise no value is returned, so views draw no box.
            if (index.column() == 0 && checkable_) return row.checked ? Qt::Checked : Qt::Unchecked;
            return {};
        case Qt::TextAlignmentRole:
            return static_cast<int>(ColumnAlignment(index.column()));
        default:
            return {};
    }
}

Qt::ItemFlags KvnListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Column 0 is marked user-checkable under the same condition data() uses for the check state,
    // so the two agree.
    if (checkable_ && index.column() == 0) flags |= Qt::ItemIsUserCheckable;
    return flags;
}

QVariant KvnListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return {};
    if (role == Qt::DisplayRole) return columns_[static_cast<std::size_t>(section)].title;
    if (role == Qt::TextAlignmentRole) return static_cast<int>(ColumnAlignment(section));
    return {};
}

bool KvnListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                 int role) {
    // Only horizontal display titles can be changed; any other orientation, role or section is
    // refused with false.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= static_cast<int>(columns_.size()))
        return false;
    columns_[static_cast<std::size_t>(section)].title = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

void KvnListModel::InsertColumn(int column, const QString& title, Qt::Alignment alignment) {
    // The position is clamped: -5 becomes 0, and 9 with three columns becomes 3, which appends.
    column = std::clamp(column, 0, static_cast<int>(columns_.size()));
    beginInsertColumns({}, column, column);
    columns_.insert(columns_.begin() + column, Column{title, alignment});
    // Rows whose texts stop before the new column need no padding. Rows that already reach it get
    // a blank so their later cells shift right: with 3 texts and an insert at 1, the row has 4
    // texts and the old column 1 moves to 2.
    for (Row& row : rows_)
        if (static_cast<int>(row.texts.size()) > column)
            row.texts.insert(row.texts.begin() + column, QString());
    endInsertColumns();
}

Qt::Alignment KvnListModel::ColumnAlignment(int column) const {
    // An out-of-range column falls back to AlignLeft for both data() and headerData().
    if (column < 0 || column >= static_cast<int>(columns_.size())) return Qt::AlignLeft;
    return columns_[static_cast<std::size_t>(column)].alignment;
}

int KvnListModel::InsertRow(int row, const QString& text, int icon) {
    // The row is clamped the same way as a column, and the index actually used is returned.
    row = std::clamp(row, 0, static_cast<int>(rows_.size()));
    beginInsertRows({}, row, row);
    Row entry;
    // Only the first cell is filled; the other cells read as empty until SetText writes them.
    entry.texts.push_back(text);
    entry.icon = icon;
    rows_.insert(rows_.begin() + row, std::move(entry));
    endInsertRows();
    return row;
}

void KvnListModel::AppendRows(std::vector<NewRow> rows) {
    if (rows.empty()) return;
    const int first = static_cast<int>(rows_.size());
    // The announced range covers all the new rows: with 4 existing rows and 3 new ones, rows 4 to
    // 6.
    beginInsertRows({}, first, first + static_cast<int>(rows.size()) - 1);
    rows_.reserve(rows_.size() + rows.size());
    for (NewRow& row : rows) {
        Row entry;
        entry.texts.push_back(std::move(row.text));
        entry.icon = row.icon;
        entry.data = row.data;
        rows_.push_back(std::move(entry));
    }
    endInsertRows();
}

void KvnListModel::RemoveRow(int row) {
    if (!Valid(row)) return;
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

void KvnListModel::Clear() {
    // A reset is used instead of a row removal, and columns_ is left untouched.
    beginResetModel();
    rows_.clear();
    endResetModel();
}

bool KvnListModel::SetText(int row, int column, const QString& text) {
    if (!Valid(row) || column < 0 || column >= static_cast<int>(columns_.size())) return false;
    auto& texts = rows_[static_cast<std::size_t>(row)].texts;
    // A short row is padded with empty strings: a row with 1 text written at column 3 is resized
    // to 4.
    if (static_cast<int>(texts.size()) <= column)
        texts.resize(static_cast<std::size_t>(column) + 1);
    texts[static_cast<std::size_t>(column)] = text;
    QModelIndex changed = index(row, column);
    emit dataChanged(changed, changed);
    return true;
}

QString KvnListModel::Text(int row, int column) const {
    if (!Valid(row) || column < 0) return {};
    const auto& texts = rows_[static_cast<std::size_t>(row)].texts;
    return column < static_cast<int>(texts.size()) ? texts[static_cast<std::size_t>(column)]
                                                   : QString();
}

bool KvnListModel::SetCheck(int row, bool checked) {
    if (!Valid(row)) return false;
    rows_[static_cast<std::size_t>(row)].checked = checked;
    QModelIndex changed = index(row, 0);
    // The role list tells views that only the check state changed.
    emit dataChanged(changed, changed, {Qt::CheckStateRole});
    return true;
}

bool KvnListModel::Check(int row) const {
    return Valid(row) && rows_[static_cast<std::size_t>(row)].checked;
}

void KvnListModel::SetIcon(int row, int icon) {
    if (!Valid(row)) return;
    rows_[static_cast<std::size_t>(row)].icon = icon;
    QModelIndex changed = index(row, 0);
    emit dataChanged(changed, changed);
}

int KvnListModel::Icon(int row) const {
    return Valid(row) ? rows_[static_cast<std::size_t>(row)].icon : skin::kNoImage;
}

// No dataChanged is sent, because data() never shows this value.
void KvnListModel::SetData(int row, std::uintptr_t data) {
    if (Valid(row)) rows_[static_cast<std::size_t>(row)].data = data;
}

std::uintptr_t KvnListModel::Data(int row) const {
    // An invalid row gives 0, the same as a row whose stored value is 0.
    return Valid(row) ? rows_[static_cast<std::size_t>(row)].data : 0;
}

}  // namespace kx
