#pragma once
// The colours of the skinned controls and of the viewer's panels.
#include <QColor>

namespace kx::skin {

// Panels.
inline const QColor kPanelBackground(5, 10, 16);
inline const QColor kBoxFill(56, 56, 56);
inline const QColor kBorder(35, 24, 22);
// Dialogs and the main view around the panels, and the rules drawn on them.
inline const QColor kDialogBackground(48, 48, 48);
inline const QColor kDialogRule(72, 72, 72);

// Controls.
inline const QColor kLightText(242, 242, 242);
inline const QColor kDarkText(5, 10, 16);
inline const QColor kDisabledText(128, 133, 137);
inline const QColor kCellBorder(128, 133, 137);
inline const QColor kDisabledSelection(188, 188, 188);
inline const QColor kProgressTrack(60, 60, 60);
inline const QColor kProgressFill(10, 10, 250);
inline const QColor kToolTipFace(250, 250, 250);
inline const QColor kToolTipBorder(5, 5, 5);

// Theme colours of the controls.
inline const QColor kHighlight(35, 24, 22);
inline const QColor kFrameLight(250, 5, 5);
inline const QColor kFrameDark(56, 56, 56);

// List rows.
inline const QColor kListRow(238, 240, 242);
inline const QColor kListMarkedRow(206, 232, 236);

// Menu.
inline const QColor kMenuFace(30, 36, 44);
inline const QColor kMenuHover(44, 120, 134);
inline const QColor kMenuBorder(70, 78, 88);

// Recording kinds: normal, event, parking, manual.
inline const QColor kKindColors[4] = {QColor(57, 182, 196), QColor(123, 180, 66),
                                      QColor(73, 72, 72), QColor(243, 125, 32)};

// G-sensor axes 1 ... 3.
inline const QColor kAxisColors[3] = {QColor(0, 124, 230), QColor(226, 128, 39),
                                      QColor(207, 3, 206)};

// The accent of the images: the normal kind's teal.
inline const QColor kAccent(57, 182, 196);

}  // namespace kx::skin
