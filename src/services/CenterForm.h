// Centres a form on the screen.
#pragma once

#include "platform/ui/Form.h"

namespace mdg {

// left = (screen width - form width) \ 2, top likewise, in twips.
void CenterForm(ui::Form& form);

}  // namespace mdg
