// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/group_link.h"

namespace zonvex {

void OnGroupJoinClicked(Program& p) { p.platform.shell.open(Text(kGroupJoinPage)); }

}  // namespace zonvex
