/*
 * Default hooks: Load reports success and CanClose always permits closing.
 */
#include "ui/camera/CKvnFwDlg.h"

namespace kx {

bool CKvnFwDlg::Load() {
    return true;
}

bool CKvnFwDlg::CanClose() {
    return true;
}

}  // namespace kx
