#pragma once
// Owner-drawn report list on Qt's model/view: rows 19 s + 2 high, check boxes, a row button at
// the right, a progress row and a marked row. The model holds plain rows, so a list of 100,000
// recordings creates no widget per row.
//
// Notices to the owner: a click on a check box toggles it and posts the control id (the
// WM_COMMAND of the list); a click on the row button posts WM_USER + 103 (wParam row, lParam
// 0), or in pop-up mode WM_USER + 111 (wParam row, lParam screen x in the high word and y in
// the low word); with hover notices on, a change of the hot row posts WM_USER + 103 (wParam
// row or -1, lParam 40000).
#include <QAbstractTableModel>
#include <QColor>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <cstdint>
#include <vector>

#include "ui/skin/SkinIndex.h"
#include "ui/skin/SkinRules.h"

namespace kx {

class CKvnMenu;
class CKvnListCtrl;

// The rows of a list: texts per column, a check flag, an icon and the owner's item data.
class KvnListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    struct Column {
        QString title;
        Qt::Alignment alignment = Qt::AlignLeft;
    };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role) override;

    // Whether the first column reports a check state.
    void SetCheckable(bool checkable) { checkable_ = checkable; }
    void InsertColumn(int column, const QString& title, Qt::Alignment alignment);
    Qt::Alignment ColumnAlignment(int column) const;
    int InsertRow(int row, const QString& text, int icon);
    // Appends many rows at once (one notice to the view: a list of 100,000 rows fills fast).
    struct NewRow {
        QString text;
        int icon = skin::kNoImage;
        std::uintptr_t data = 0;
    };
    void AppendRows(std::vector<NewRow> rows);
    void RemoveRow(int row);
    void Clear();
    bool SetText(int row, int column, const QString& text);
    QString Text(int row, int column) const;
    bool SetCheck(int row, bool checked);
    bool Check(int row) const;
    void SetIcon(int row, int icon);
    int Icon(int row) const;
    void SetData(int row, std::uintptr_t data);
    std::uintptr_t Data(int row) const;

  private:
    struct Row {
        std::vector<QString> texts;
        bool checked = false;
        int icon = skin::kNoImage;
        std::uintptr_t data = 0;
    };
    bool Valid(int row) const { return row >= 0 && row < static_cast<int>(rows_.size()); }

    std::vector<Column> columns_;
    std::vector<Row> rows_;
    bool checkable_ = false;
};

// Paints one cell by the list's rules.
class KvnListDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit KvnListDelegate(CKvnListCtrl* list);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    CKvnListCtrl* list_;
};

// Header painted with the three-slice background (state 4 enabled, 0 disabled).
class CKvnHeaderCtrl : public QHeaderView {
    Q_OBJECT
  public:
    explicit CKvnHeaderCtrl(QWidget* parent = nullptr);
    void SetHeight(int height);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent* event) override;

  private:
    int scale_;
};

class CKvnListCtrl : public QTreeView {
    Q_OBJECT
  public:
    CKvnListCtrl(QObject* owner, int controlId, QWidget* parent = nullptr);

    // Columns: alignment left (3-px inset), centre or right.
    void InsertColumn(int column, const QString& title, Qt::Alignment alignment, int width);
    void SetColumnTitle(int column, const QString& title);
    int InsertItem(int row, const QString& text, int icon = skin::kNoImage);
    void SetItemText(int row, int column, const QString& text);
    QString GetItemText(int row, int column) const;
    void SetItemData(int row, std::uintptr_t data);
    std::uintptr_t GetItemData(int row) const;
    void DeleteItem(int row);
    void DeleteAllItems();
    int GetItemCount() const;

    void SetCheckBoxes(bool on);
    bool HasCheckBoxes() const { return checkBoxes_; }
    void SetCheck(int row, bool checked);
    bool GetCheck(int row) const;

    // The row button at the right of the last column (base image 28, 29 on the hot row).
    void SetRowButton(bool on, int base = skin::kListRowButton);
    void SetPopupMode(bool on) { popupMode_ = on; }
    void SetHoverNotify(bool on) { hoverNotify_ = on; }
    void SetContextMenu(CKvnMenu* menu) { contextMenu_ = menu; }

    void SetMarkedRow(int row);
    int MarkedRow() const { return markedRow_; }
    // The row whose second column reads "%d %%" and is drawn as a progress bar.
    void SetProgressRow(int row);
    int ProgressRow() const { return progressRow_; }
    void SetRowColors(const QColor& normal, const QColor& marked);
    void SetHotRow(int row);
    int HotRow() const { return hotRow_; }
    void SetSelectedRow(int row);
    bool IsRowSelected(int row) const;

    KvnListModel* Model() const { return model_; }
    CKvnHeaderCtrl* Header() const { return header_; }
    int scale() const { return scale_; }
    int controlId() const { return controlId_; }
    bool rowButton() const { return rowButton_; }
    int rowButtonBase() const { return rowButtonBase_; }
    const QColor& normalColor() const { return normal_; }
    const QColor& markedColor() const { return marked_; }
    // Metrics of the list's font, kept for painting.
    const QFontMetrics& Metrics() const { return metrics_; }

    // Hit areas of a row in viewport coordinates.
    QRect CheckBoxRect(int row) const;
    QRect RowButtonRect(int row) const;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

  private:
    void UpdateRow(int row);
    void ToggleCheck(int row);

    QObject* owner_;
    int controlId_;
    int scale_;
    KvnListModel* model_;
    CKvnHeaderCtrl* header_;
    KvnListDelegate* delegate_;
    bool checkBoxes_ = false;
    bool rowButton_ = false;
    int rowButtonBase_ = skin::kListRowButton;
    bool popupMode_ = false;
    bool hoverNotify_ = false;
    CKvnMenu* contextMenu_ = nullptr;
    int markedRow_ = -1;
    int progressRow_ = -1;
    int hotRow_ = -1;
    QColor normal_;
    QColor marked_;
    QFontMetrics metrics_;
};

}  // namespace kx
