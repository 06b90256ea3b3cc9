#pragma once
// The key filter's actions on the main window: Escape leaves a full view; Space, the arrows
// and numeric-pad 4/6 play, pause and step a loaded recording under the wait cursor.
namespace kx {

class CMainView;
class ViewerKeyFilter;

void ConnectMainKeys(ViewerKeyFilter& filter, CMainView& view);

}  // namespace kx
