/*
 * Draws a report list on Qt's model/view. KvnListModel holds the rows. CKvnListCtrl, a QTreeView,
 * sets up the view and turns mouse and key input into notices posted to its owner. KvnListDelegate
 * paints each cell from the list's hot, marked, progress and selected rows. drawRow skips the
 * style and calls the delegate for each visible column, so the delegate must fill its whole cell.
 * The marked, progress and hot rows are plain ints, so DeleteItem and DeleteAllItems shift or
 * reset them.
 */
#include "ui/skin/CKvnListCtrl.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/qt/PostMsg.h"
#include "ui/skin/CKvnMenu.h"
#include "ui/skin/SkinColors.h"
#include "ui/skin/SkinImages.h"
#include "ui/skin/SkinPaint.h"

namespace kx {

using namespace skin;

// Left inset in unscaled pixels for text that is left-aligned or has no horizontal alignment.
inline constexpr int kCellTextInset = 3;
// Margin on each side between a progress cell and its track.
inline constexpr int kProgressInset = 3;

// Delegate.

KvnListDelegate::KvnListDelegate(CKvnListCtrl* list) : QStyledItemDelegate(list), list_(list) {}

// Every cell is as wide as its column and one list row high at the list's scale; with uniform row
// heights set, the view measures one row for all.
QSize KvnListDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    return QSize(list_->columnWidth(index.column()), ListRowHeight(list_->scale()));
}

void KvnListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    const int s = list_->scale();
    const int row = index.row(), column = index.column();
    const QRect cell = option.rect;
    const KvnListModel* model = list_->Model();
    bool enabled = list_->isEnabled();
    // A row under the mouse and a selected row are both active and paint the same highlight.
    bool active = row == list_->HotRow() || list_->IsRowSelected(row);

    QColor face, ink;
    // A disabled list paints active rows grey and the others light, all with disabled ink; an
    // enabled row takes the marked colour only when it is not active.
    if (!enabled) {
        face = active ? kDisabledSelection : kLightText;
        ink = kDisabledText;
    } else if (active) {
        face = kHighlight;
        ink = kLightText;
    } else {
        face = row == list_->MarkedRow() ? list_->markedColor() : list_->normalColor();
        ink = kDarkText;
    }
    painter->fillRect(cell, face);
    // Each cell draws its right and bottom borders; only column 0 adds the left edge and only row
    // 0 the top, so neighbouring cells never draw a line twice.
    painter->setPen(kCellBorder);
    painter->drawLine(cell.topRight(), cell.bottomRight());
    painter->drawLine(cell.bottomLeft(), cell.bottomRight());
    if (column == 0) painter->drawLine(cell.topLeft(), cell.bottomLeft());
    if (row == 0) painter->drawLine(cell.topLeft(), cell.topRight());

    const ImageStrip& strip = StripImage(Strip::List, s);
    // Check boxes, icons and the row button are squares of 18 pixels per scale step, centred
    // vertically; at scale 2 they are 36 x 36.
    const int image = 18 * s;
    QRect textRect = cell.adjusted(0, 0, -1, -1);
    // The check box sits at the cell's left edge and the icon 2 pixels after it; each moves the
    // text start past itself, so with both the text starts at left + 2 x 18 s + 2.
    if (column == 0) {
        if (list_->HasCheckBoxes()) {
            strip.Draw(*painter, model->Check(row) ? kListCheckOn : kListCheckOff,
                       QRect(cell.left(), cell.top() + (cell.height() - image) / 2, image, image));
            textRect.setLeft(cell.left() + image);
        }
        int icon = model->Icon(row);
        if (icon != kNoImage) {
            strip.Draw(
                *painter, icon,
                QRect(textRect.left() + 2, cell.top() + (cell.height() - image) / 2, image, image));
            textRect.setLeft(textRect.left() + image + 2);
        }
    }
    // The row button sits at the right end of the last column; the hot row shows the next strip
    // cell (base + 1), and the text stops 1 pixel before the button.
    if (list_->rowButton() && column == model->columnCount() - 1) {
        int base = list_->rowButtonBase();
        QRect button(cell.right() + 1 - image, cell.top() + (cell.height() - image) / 2, image,
                     image);
        strip.Draw(*painter, row == list_->HotRow() ? base + 1 : base, button);
        textRect.setRight(button.left() - 1);
    }

    QString text = model->Text(row, column);
    painter->setFont(list_->font());
    // The progress row's second column becomes a bar with its text centred and returns early,
    // before the alignment and elision below; the fill width comes from ProgressFillWidth, given
    // the cell width and the percent read from the text.
    if (row == list_->ProgressRow() && column == 1) {
        QRect track =
            cell.adjusted(kProgressInset, kProgressInset, -kProgressInset, -kProgressInset);
        painter->fillRect(track, kProgressTrack);
        int fill = ProgressFillWidth(cell.width(), ProgressPercent(text));
        painter->fillRect(QRect(track.left(), track.top(), fill, track.height()), kProgressFill);
        painter->setPen(kLightText);
        painter->drawText(track, Qt::AlignCenter | Qt::TextSingleLine, text);
        return;
    }
    // Only the horizontal part of the alignment counts; no horizontal flag is treated like
    // AlignLeft and gets the inset.
    Qt::Alignment alignment = model->ColumnAlignment(column) & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignLeft || alignment == 0)
        textRect.setLeft(textRect.left() + kCellTextInset);
    // Text at its baseline: measuring once and eliding only a text that does not fit keeps a
    // full viewport of rows cheap to paint.
    const QFontMetrics& metrics = list_->Metrics();
    int advance = metrics.horizontalAdvance(text);
    if (advance > textRect.width()) {
        text = metrics.elidedText(text, Qt::ElideRight, textRect.width());
        advance = metrics.horizontalAdvance(text);
    }
    int x = textRect.left();
    // Right alignment puts the text's last pixel on the rect's right edge; centring splits the
    // leftover, so 60-pixel text in a 100-pixel rect starts 20 pixels in.
    if (alignment & Qt::AlignRight)
        x = textRect.right() + 1 - advance;
    else if (alignment & Qt::AlignHCenter)
        x = textRect.left() + (textRect.width() - advance) / 2;
    // Centres the font's full height and then adds the ascent; a 19-pixel rect with a 13-pixel
    // font of ascent 10 gives baseline top + 3 + 10.
    int baseline = textRect.top() + (textRect.height() - metrics.height()) / 2 + metrics.ascent();
    painter->setPen(ink);
    painter->drawText(QPoint(x, baseline), text);
}

// Header.

CKvnHeaderCtrl::CKvnHeaderCtrl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), scale_(SkinScale()) {
    setFont(DialogFont());
    setStretchLastSection(true);
    setSectionsClickable(false);
    // A fixed height of 23 pixels per scale step, so layouts cannot stretch the header.
    SetHeight(23 * scale_);
}

void CKvnHeaderCtrl::SetHeight(int height) {
    setFixedHeight(height);
}

void CKvnHeaderCtrl::paintEvent(QPaintEvent* event) {
    // Behind the sections (where none is) the header's enabled bar.
    {
        // The painter lives in its own scope, so it ends before QHeaderView paints the same
        // viewport.
        QPainter painter(viewport());
        DrawThreeSlice(painter, viewport()->rect(), isEnabled() ? kBarTab : kBarDisabled, scale_);
    }
    QHeaderView::paintEvent(event);
}

void CKvnHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    // An invalid section rect has nothing to paint.
    if (!rect.isValid()) return;
    // save and restore give the caller back its painter state, so the render hint, font and pen
    // set here do not carry over to other drawing.
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    DrawThreeSlice(*painter, rect, isEnabled() ? kBarTab : kBarDisabled, scale_);
    QString title =
        model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    title = title.trimmed();
    painter->setFont(font());
    painter->setPen(isEnabled() ? kLightText : kDisabledText);
    // Four pixels per scale step of padding on each side, with the title elided to what remains.
    QRect textRect = rect.adjusted(4 * scale_, 0, -4 * scale_, 0);
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine,
                      QFontMetrics(font()).elidedText(title, Qt::ElideRight, textRect.width()));
    painter->restore();
}

// List.

CKvnListCtrl::CKvnListCtrl(QObject* owner, int controlId, QWidget* parent)
    : QTreeView(parent),
      owner_(owner),
      controlId_(controlId),
      scale_(SkinScale()),
      normal_(kListRow),
      marked_(kListMarkedRow),
      metrics_(DialogFont()) {
    setFont(DialogFont());
    // The model, the header and the delegate are children of the list and go with it; setModel
    // also hands the model to the header set just before.
    model_ = new KvnListModel(this);
    header_ = new CKvnHeaderCtrl(this);
    setHeader(header_);
    setModel(model_);
    delegate_ = new KvnListDelegate(this);
    setItemDelegate(delegate_);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse tracking delivers moves without a pressed button, and these drive the hot row.
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    QPalette colours = palette();
    colours.setColor(QPalette::Base, kPanelBackground);
    setPalette(colours);
}

void CKvnListCtrl::InsertColumn(int column, const QString& title, Qt::Alignment alignment,
                                int width) {
    model_->InsertColumn(column, title, alignment);
    // The index is clamped to the existing columns; with 3 columns, column 7 sizes column 2.
    setColumnWidth(std::clamp(column, 0, model_->columnCount() - 1), width);
}

void CKvnListCtrl::SetColumnTitle(int column, const QString& title) {
    model_->setHeaderData(column, Qt::Horizontal, title, Qt::DisplayRole);
}

int CKvnListCtrl::InsertItem(int row, const QString& text, int icon) {
    return model_->InsertRow(row, text, icon);
}

void CKvnListCtrl::SetItemText(int row, int column, const QString& text) {
    model_->SetText(row, column, text);
}

QString CKvnListCtrl::GetItemText(int row, int column) const {
    return model_->Text(row, column);
}
void CKvnListCtrl::SetItemData(int row, std::uintptr_t data) {
    model_->SetData(row, data);
}
std::uintptr_t CKvnListCtrl::GetItemData(int row) const {
    return model_->Data(row);
}

void CKvnListCtrl::DeleteItem(int row) {
    model_->RemoveRow(row);
    // Each kept row index is cleared if it named the deleted row, or moved up one if it was below
    // it; deleting row 2 turns a marked row 5 into 4 and a marked row 2 into -1.
    auto shift = [row](int& kept) {
        if (kept == row)
            kept = -1;
        else if (kept > row)
            --kept;
    };
    shift(markedRow_);
    shift(progressRow_);
    shift(hotRow_);
}

void CKvnListCtrl::DeleteAllItems() {
    model_->Clear();
    markedRow_ = progressRow_ = hotRow_ = -1;
}

int CKvnListCtrl::GetItemCount() const {
    return model_->rowCount();
}

void CKvnListCtrl::SetCheckBoxes(bool on) {
    checkBoxes_ = on;
    model_->SetCheckable(on);
    // Every first-column cell changes its layout, so the whole viewport repaints.
    viewport()->update();
}

void CKvnListCtrl::SetCheck(int row, bool checked) {
    model_->SetCheck(row, checked);
}
bool CKvnListCtrl::GetCheck(int row) const {
    return model_->Check(row);
}

void CKvnListCtrl::SetRowButton(bool on, int base) {
    rowButton_ = on;
    rowButtonBase_ = base;
    viewport()->update();
}

void CKvnListCtrl::SetMarkedRow(int row) {
    int old = markedRow_;
    markedRow_ = row;
    // UpdateRow ignores -1 and out-of-range rows, so setting or clearing with -1 repaints only the
    // real row.
    UpdateRow(old);
    UpdateRow(row);
}

void CKvnListCtrl::SetProgressRow(int row) {
    int old = progressRow_;
    progressRow_ = row;
    UpdateRow(old);
    UpdateRow(row);
}

void CKvnListCtrl::SetRowColors(const QColor& normal, const QColor& marked) {
    normal_ = normal;
    marked_ = marked;
    viewport()->update();
}

void CKvnListCtrl::SetHotRow(int row) {
    // An unchanged row returns early, so moves inside one row neither repaint nor post again.
    if (row == hotRow_) return;
    int old = hotRow_;
    hotRow_ = row;
    UpdateRow(old);
    UpdateRow(row);
    // The owner gets the new row, or -1 once the mouse has left, with the list-hover command as
    // lParam.
    if (hoverNotify_)
        postMsg(owner_, Msg::MenuCommand, row, static_cast<int>(Msg::CommandListHover));
}

void CKvnListCtrl::SetSelectedRow(int row) {
    // An out-of-range row clears the selection instead of selecting.
    if (row < 0 || row >= GetItemCount()) {
        clearSelection();
        return;
    }
    setCurrentIndex(model_->index(row, 0));
}

bool CKvnListCtrl::IsRowSelected(int row) const {
    // With no selection model, no row counts as selected.
    return selectionModel() && selectionModel()->isRowSelected(row, {});
}

void CKvnListCtrl::UpdateRow(int row) {
    if (row < 0 || row >= GetItemCount()) return;
    QRect r = visualRect(model_->index(row, 0));
    // The full viewport width repaints, since the highlight and borders cross every column.
    viewport()->update(QRect(0, r.top(), viewport()->width(), r.height()));
}

QRect CKvnListCtrl::CheckBoxRect(int row) const {
    QRect cell = visualRect(model_->index(row, 0));
    // An empty rect is returned when check boxes are off or the index has no rect, so contains()
    // is false.
    if (!checkBoxes_ || !cell.isValid()) return {};
    return QRect(cell.left(), cell.top(), 18 * scale_, cell.height());
}

QRect CKvnListCtrl::RowButtonRect(int row) const {
    QRect cell = visualRect(model_->index(row, model_->columnCount() - 1));
    if (!rowButton_ || !cell.isValid()) return {};
    // The button's right edge is the last column's right edge, where the delegate paints it.
    return QRect(cell.right() + 1 - 18 * scale_, cell.top(), 18 * scale_, cell.height());
}

void CKvnListCtrl::ToggleCheck(int row) {
    model_->SetCheck(row, !model_->Check(row));
    // Posts the control id as the message with 0 and 0, after the model already holds the new
    // state.
    postMsg(owner_, static_cast<Msg>(controlId_), 0, 0);
}

void CKvnListCtrl::mousePressEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    // A point below the last row gives row -1, so such a press goes to QTreeView.
    int row = indexAt(pos).row();
    if (row >= 0 && event->button() == Qt::LeftButton) {
        if (CheckBoxRect(row).contains(pos)) {
            ToggleCheck(row);
            return;
        }
        if (RowButtonRect(row).contains(pos)) {
            if (popupMode_) {
                QPoint screen = event->globalPosition().toPoint();
                // x goes into bits 16-31 and y into bits 0-15, each cut to 16 bits; (300, 200)
                // packs to 300 << 16 | 200 = 19661000.
                std::intptr_t packed =
                    (static_cast<std::intptr_t>(screen.x() & 0xFFFF) << 16) | (screen.y() & 0xFFFF);
                postMsg(owner_, Msg::PopupRowClicked, row, packed);
            } else {
                postMsg(owner_, Msg::MenuCommand, row, 0);
            }
            // Check box and row button clicks return before QTreeView sees them, so the selection
            // does not move.
            return;
        }
    }
    // A right click first selects the row, then opens the menu at the cursor with the row as its
    // parameter.
    if (row >= 0 && event->button() == Qt::RightButton && contextMenu_) {
        SetSelectedRow(row);
        contextMenu_->Show(event->globalPosition().toPoint(), row);
        return;
    }
    QTreeView::mousePressEvent(event);
}

void CKvnListCtrl::mouseMoveEvent(QMouseEvent* event) {
    // A point off every row gives -1 and clears the hot row.
    SetHotRow(indexAt(event->position().toPoint()).row());
    QTreeView::mouseMoveEvent(event);
}

void CKvnListCtrl::leaveEvent(QEvent* event) {
    SetHotRow(-1);
    QTreeView::leaveEvent(event);
}

void CKvnListCtrl::keyPressEvent(QKeyEvent* event) {
    // Space toggles the current row only when check boxes are on; otherwise Space goes to
    // QTreeView.
    if (event->key() == Qt::Key_Space && checkBoxes_ && currentIndex().isValid()) {
        ToggleCheck(currentIndex().row());
        return;
    }
    QTreeView::keyPressEvent(event);
}

void CKvnListCtrl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) viewport()->update();
    // The delegate measures with these cached metrics, so a font change must rebuild them.
    if (event->type() == QEvent::FontChange) metrics_ = QFontMetrics(font());
    QTreeView::changeEvent(event);
}

void CKvnListCtrl::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    // Every cell paints its whole rectangle; no style background is needed underneath.
    QStyleOptionViewItem cellOption = option;
    const int columns = model_->columnCount();
    for (int column = 0; column < columns; ++column) {
        // Hidden sections and those wholly outside the viewport are skipped; each drawn cell takes
        // the header's position and width for its column and the row's top and height.
        if (header_->isSectionHidden(column)) continue;
        int x = header_->sectionViewportPosition(column);
        int w = header_->sectionSize(column);
        if (x + w < 0 || x > viewport()->width()) continue;
        cellOption.rect = QRect(x, option.rect.top(), w, option.rect.height());
        delegate_->paint(painter, cellOption, model_->index(index.row(), column));
    }
}

}  // namespace kx
