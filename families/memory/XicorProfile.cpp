// The Xicor parallel EEPROM window's profile.
#include <memory>
#include <stdexcept>

#include "families/memory/Profiles.h"
#include "families/memory/X28c.h"

namespace memory {

const family::WindowProfile& X28cProfile() {
  static const family::WindowProfile profile = [] {
    namespace op = family::op;
    using family::Control;
    using family::ControlKind;
    family::WindowProfile p = MemoryWindowBase("TX28cx1", "Xicor X28c");
    p.controls = {
        family::OperationButton("ReadButton", "读器件", op::Read),
        family::OperationButton("Blank", "检查空片", op::Blank),
        family::OperationButton("Erase", "擦 除", op::Erase),
        family::OperationButton("Write", "写器件", op::Write),
        family::OperationButton("Verify", "校对数据", op::Verify),
        family::OperationButton("Protect", "加保护", op::Protect),
        family::OperationButton("Unprotect", "解保护", op::Unprotect),
        family::OperationButton("Button2", "检查和", x28op::Checksum),
        {.kind = ControlKind::Button, .name = "MFG", .caption = "读厂家", .op = op::Identify,
         .place = family::Place::Range},
        {.kind = ControlKind::Radio, .name = "Speed", .caption = "写速度", .option = "speed",
         .items = {"标准速度", "中速", "慢速"}},
    };
    p.autoSteps = {
        {.name = "unprotect", .boxName = "CheckBox2", .caption = "解保护", .op = op::Unprotect},
        {.name = "write", .boxName = "CheckBox3", .caption = "烧写", .op = op::Write},
        {.name = "verify", .boxName = "CheckBox4", .caption = "校对", .op = op::Verify},
    };
    p.autoOptions.form = family::AutoForm::SinglePass;
    p.autoPreCheck = kOpPageAutoCheck;  // "烧写" needs a buffer window
    // The software data protection has no read in the datasheet.
    p.unchecked.push_back({.what = family::kProtectionUnread,
                           .why = "software data protection: the datasheet gives no read of it"});
    const auto& rows = X28RowTable();
    p.rowCount = int(rows.size());
    p.capture = [count = int(rows.size())](const family::Selection& s) -> std::any {
      if (s.variant < 0 || s.variant >= count) throw std::out_of_range("row outside the table");
      return X28PageRow(X28RowTable()[size_t(s.variant)]);
    };
    p.range.commit = [](int field, int64_t value, const std::any& row) {
      return PageRangeField(field, value, std::any_cast<const PageRow&>(row));
    };
    p.contactGnd = [](const std::any&) { return 20; };
    p.contactMask = [](const std::any&) { return uint64_t(0); };
    p.engine = std::make_shared<X28cEngine>();
    // The page-write set-up reads "vcc=" inside the 5 V parts' range (below
    // 2500 mV: 5 V), as the other page-write windows declare.
    p.keys = {.keys = {{.key = "vcc=", .max = 5500}}, .vcc = {.key = "vcc=", .fallbackMv = 5000, .fromMv = 2500}};
    return p;
  }();
  return profile;
}

}  // namespace memory
