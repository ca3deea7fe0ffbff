/*
 * Places a form using its own size and the screen size its Ui service reports.
 */
#include "services/CenterForm.h"

namespace mdg {

void CenterForm(ui::Form& form) {
  const ui::ScreenSize screen = form.ui().ScreenSizeTwips();
  form.Left = IntDiv(static_cast<double>(screen.width) - form.Width, 2);
  form.Top = IntDiv(static_cast<double>(screen.height) - form.Height, 2);
}

}  // namespace mdg
