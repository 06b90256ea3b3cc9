/*
 * Builds the square toggle over the map: one image button sized to a panel strip cell times the
 * display scale. A click flips the stored full-view state, swaps the button's image and tooltip to
 * match, then posts the full-view message to the view. SetFullView alone changes the look without
 * posting.
 */
#include "ui/map/CMapBut.h"

#include "platform/qt/PostMsg.h"
#include "ui/skin/CKvnBut.h"
#include "ui/skin/SkinIndex.h"

namespace kx {

CMapBut::CMapBut(QObject* view, int scale, QWidget* parent)
    : QWidget(parent), view_(view), button_(new CKvnImgBut(this)) {
    setObjectName(QStringLiteral("CMapBut"));
    setAccessibleName(QStringLiteral("CMapBut"));
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    const int side = skin::Info(skin::Strip::Panel).cell.width() * scale;
    setFixedSize(side, side);
    button_->setGeometry(0, 0, side, side);
    SetFullView(false);
    connect(button_, &CKvnImgBut::clicked, this, &CMapBut::OnClicked);
}

void CMapBut::SetFullView(bool full) {
    fullView_ = full;
    button_->SetImages(full ? skin::kPanelShrink : skin::kPanelEnlarge, skin::kNoImage,
                       skin::Strip::Panel);
    button_->SetToolTipKey(full ? "res_screen" : "full_screen");
}

void CMapBut::OnClicked() {
    SetFullView(!fullView_);
    postMsg(view_, Msg::FullView, 1, 0);
}

}  // namespace kx
