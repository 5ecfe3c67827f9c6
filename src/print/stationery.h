#pragma once

#include <QSizeF>

#include "print/page.h"

namespace levyline::print {

// The pre-printed forms the layouts fill in, drawn by the program itself: ruled boxes, grey
// panels and headings, each in its own twips from its top-left corner and drawn scaled into the
// rectangle it is given (at its natural size, a layout's positions fall into its boxes).

// The Modern form: a portrait page of boxes under "PRIVATE AND CONFIDENTIAL".
inline constexpr QSizeF kModernStationerySize{10575, 13995};
PagePicture modernStationery();

// The Standard form: "Pay Statement" over a frame of header boxes, a grey band and the
// payments, deductions and cumulatives columns with their totals. Its size is the one it prints
// at (its design size, 11685 × 6345, less a sixth).
inline constexpr QSizeF kStandardStationerySize{9737.5, 5287.5};
PagePicture standardStationery();

// The Classic form: shadowed boxes with no words in them, on a landscape page; its drawing fills
// the top 4854 twips.
inline constexpr QSizeF kClassicStationerySize{15660, 7050};
PagePicture classicStationery();

// A plain white picture that the Classic layout paints over a corner of its form.
inline constexpr QSizeF kCornerPatchSize{4710, 3540};
PagePicture classicCornerPatch();

}  // namespace levyline::print
