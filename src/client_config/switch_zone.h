// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The click on one of MainWindow's four zone buttons: the version, the switch of the
// installation's files (client_config/switching.h), then detection, the congratulation, the
// launcher and the result.
#include <string_view>

#include "client_config/switching.h"
#include "program/program.h"

namespace zonvex {

// The version is the one typed into the version field or, when it is empty, the zone's
// recommended version as the versions page last gave it.
void SwitchZone(Program& p, ZoneProfile zone);

// Said when the field is empty and the zone has no recommendation to fill it with.
inline constexpr std::string_view kRecommendationMissing =
    "没有获取到该区的推荐版本号，无法自动填写。请在“请填写完整版本号”处填写完整版本号后再转换。";

// The question 还原到正式服 asks first where the player's own files were kept and the
// installation does not hold them now.
Text OfferText(const KeptSet& set);

// Speaks the text with the system voice; false when there is none.
bool SpeakText(Program& p, const Text& text);

}  // namespace zonvex
