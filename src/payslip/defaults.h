#pragma once

#include <QString>

#include "payslip/printed_layouts.h"
#include "payslip/services.h"

namespace levyline::payslip {

// The user's saved defaults (section "Defalts"). Every reader passes the key's own default, and a
// value of another form than the key takes (a list entry that is not in its list, a tax code
// that is no tax code, a Boolean that is neither "True" nor "False", working days or hours that
// are no count) reads as that default.
QString readSetting(const Settings& settings, const QString& key);

// Working days or hours that can share a salary out: a figure above nothing as the grids and the
// row panel read one ("1,950" and "1,950.00" are 1950; "2,50", "ten" and "0" are no count).
bool isWorkingCount(const QString& text);

// The default a key's readers pass ("A " for "NICode"); empty for a key of another name.
QString settingDefault(const QString& key);

// The layout saved as the default (setting "Payslip"); a value that names no layout reads as the
// default layout.
PayslipLayout savedPayslipLayout(const Settings& settings);

}  // namespace levyline::payslip
