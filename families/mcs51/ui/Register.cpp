// Registers the 8051 family's window classes with the dispatcher.
#include "families/common/ui/FamilyWindow.h"
#include "families/mcs51/ui/At89c51.h"
#include "families/mcs51/ui/At89c5wd.h"
#include "families/mcs51/ui/At89s5x.h"
#include "families/mcs51/ui/At89s8253.h"
#include "families/mcs51/ui/At89x8252.h"
#include "families/mcs51/ui/Stc.h"
#include "families/mcs51/ui/SyncMos.h"
#include "families/mcs51/ui/W79e82x.h"
#include "families/mcs51/ui/Ds87c520.h"
#include "families/mcs51/ui/Ds89c4x0.h"
#include "families/mcs51/ui/At89c51rc2.h"
#include "families/mcs51/ui/At89c51rd2.h"
#include "families/mcs51/ui/IS89c52a.h"
#include "families/mcs51/ui/P2051.h"
#include "families/mcs51/ui/P97c2051.h"
#include "families/mcs51/ui/PW7851.h"
#include "families/mcs51/ui/Phi87c58.h"
#include "families/mcs51/ui/Phi87c591.h"
#include "families/mcs51/ui/Phi89c51.h"
#include "families/mcs51/ui/Phi89c51rx2i.h"
#include "families/mcs51/ui/Phi89c51rx2xx.h"
#include "families/mcs51/ui/Phi89new1.h"
#include "families/mcs51/ui/Pks010.h"
#include "families/mcs51/ui/Sm894051.h"
#include "families/mcs51/ui/t89c51rd2.h"
#include "families/mcs51/ui/v87c58.h"
#include "families/mcs51/ui/W78e516.h"

namespace mcs51 {

void RegisterMcs51Windows() {
  app::RegisterFamilyWindow("TAt89c5x", At89c5x);
  app::RegisterFamilyWindow("TAt89x8252x", At89x8252x);
  app::RegisterFamilyWindow("TAt89s5x1", At89s5x1);
  app::RegisterFamilyWindow("TAt89c5xwd", At89c5xwd);
  app::RegisterFamilyWindow("TAt89s8253x", At89s8253x);
  app::RegisterFamilyWindow("TSm2952", Sm2952);
  app::RegisterFamilyWindow("TMsu2958x", Msu2958x);
  app::RegisterFamilyWindow("TMsu2964x", Msu2964x);
  app::RegisterFamilyWindow("TSm8951x", Sm8951x);
  app::RegisterFamilyWindow("TSm89516x", Sm89516x);
  app::RegisterFamilyWindow("TSm59064x", Sm59064x);
  app::RegisterFamilyWindow("TSm59128x", Sm59128x);
  app::RegisterFamilyWindow("TSm59d04x", Sm59d04x);
  app::RegisterFamilyWindow("TStc89x", Stc89x);
  app::RegisterFamilyWindow("TStc516x2ad", Stc516x2ad);
  app::RegisterFamilyWindow("TStc12c5x1", Stc12c5x1);
  app::RegisterFamilyWindow("TTp2804x", Tp2804x);
  app::RegisterFamilyWindow("TTp2808x", Tp2808x);
  app::RegisterFamilyWindow("TW79e82x1", W79e82x1);
  app::RegisterFamilyWindow("TP2051x", P2051x);
  app::RegisterFamilyWindow("TP97c205x", P97c205x);
  app::RegisterFamilyWindow("TSm894051x", Sm894051x);
  app::RegisterFamilyWindow("TIS89c52ax", IS89c52ax);
  app::RegisterFamilyWindow("TPks010a", Pks010a);
  app::RegisterFamilyWindow("TPhi89c5x", Phi89c5x);
  app::RegisterFamilyWindow("TPhi89new", Phi89new);
  app::RegisterFamilyWindow("TPhi89c51rx2", Phi89c51rx2);
  app::RegisterFamilyWindow("TPhi89c51rx2xx1", Phi89c51rx2xx1);
  app::RegisterFamilyWindow("TAt89c51rd2x", At89c51rd2x);
  app::RegisterFamilyWindow("TT89c51rc2x", T89c51rc2x);
  app::RegisterFamilyWindow("TT89c51rd2x", T89c51rd2x);
  app::RegisterFamilyWindow("TPhi875x", Phi875x);
  app::RegisterFamilyWindow("TPhi87c591x", Phi87c591x);
  app::RegisterFamilyWindow("TV87c58x", V87c58x);
  app::RegisterFamilyWindow("TDs89c4xx", Ds89c4xx);
  app::RegisterFamilyWindow("TDs87c520x", Ds87c520x);
  app::RegisterFamilyWindow("TPW785x", PW785x);
  app::RegisterFamilyWindow("TW78e516x", W78e516x);
}

}  // namespace mcs51
