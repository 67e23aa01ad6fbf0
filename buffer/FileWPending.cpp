// Popup handlers of the hex window that use the fill dialog.
#include "buffer/FileW.h"

// TODO: provided by InputDlg when it lands
void TFileWin::FillClick() {}
// TODO: provided by InputDlg when it lands
void TFileWin::MaxAddrClick() {}
// TODO: provided by InputDlg when it lands
void TFileWin::N1Click() {}
